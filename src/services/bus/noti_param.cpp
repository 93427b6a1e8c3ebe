/*
 * Holds the failure paths of event parameters and the bounds-checked list that carries them. A
 * wrong kind, an unfilled slot and a full list all go through FailShape, which tells the installed
 * reporter first and then throws.
 */
#include "services/bus/noti_param.h"

#include <string>

const char* NotiParam::KindName(Kind kind) {
  switch (kind) {
    case Kind::Empty: return "empty";
    case Kind::Int: return "int";
    case Kind::UInt: return "unsigned int";
    case Kind::Float: return "float";
    case Kind::Bool: return "flag";
    case Kind::Enum: return "enumeration";
    case Kind::Vector: return "vector";
    case Kind::Text: return "text";
    case Kind::Object: return "object";
    case Kind::Callback: return "callback";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn about a kind left out.
  return "?";
}

namespace {
NotiParam::ShapeErrorReporter s_shapeErrorReporter = nullptr;
}

NotiParam::ShapeErrorReporter NotiParam::SetShapeErrorReporter(ShapeErrorReporter reporter) {
  ShapeErrorReporter previous = s_shapeErrorReporter;
  s_shapeErrorReporter = reporter;
  return previous;
}

void NotiParam::ReportShapeError(const std::string& message) {
  if (s_shapeErrorReporter) s_shapeErrorReporter(message);
}

void NotiParam::ThrowWrongKind(Kind wanted) const {
  FailShape<std::logic_error>(std::string("[NotiParam] slot holds ") + KindName(kind()) + ", read as " +
                              KindName(wanted));
}

NotiParams::NotiParams(std::initializer_list<NotiParam> values) {
  // Going through Add applies the capacity check: a fifth value throws.
  for (const NotiParam& v : values) Add(v);
}

const NotiParam& NotiParams::operator[](size_t index) const {
  // Checked against the filled count, not the capacity: with two values added, index 2 throws
  // although the array has four slots.
  if (index >= _count)
    NotiParam::FailShape<std::out_of_range>("[NotiParams] slot " + std::to_string(index) + " of a list of " +
                                            std::to_string(_count));
  return _slots[index];
}

void NotiParams::Add(NotiParam value) {
  if (_count == Capacity) NotiParam::FailShape<std::length_error>("[NotiParams] more parameters than an event carries");
  _slots[_count++] = std::move(value);
}

void NotiParams::Clear() {
  // Overwriting the filled slots releases the texts, callbacks and handles they hold; resetting
  // the count alone would keep them alive.
  for (size_t i = 0; i < _count; ++i) _slots[i] = NotiParam();
  _count = 0;
}

const NotiParams& NotiParams::Empty() {
  static const NotiParams empty;
  return empty;
}
