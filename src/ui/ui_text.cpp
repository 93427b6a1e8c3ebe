/*
 * Formats numbers and joins texts for labels, and shrinks a label's font until its text fits its
 * rectangle. The free functions keep no state. TextFitter remembers the text and font it last
 * fitted, so Update measures again only when one of them changes or a new designed size clears the
 * mark; resizing the rectangle alone does not start a new fit.
 */
#include "ui/ui_text.h"

#include <algorithm>

#include "engine/io/text_encoding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "scene/scene_director.h"
#include "text/string_helper.h"

namespace ui {

std::string GroupedNumber(int64_t number, eLanguage language) {
  std::string grouped = Oakhollow::StringHelper::GetNumberStringWithMonetaryExpression(number);
  if (language != eLanguage::Russian) return grouped;
  // A no-break space, so a count never breaks over two lines.
  std::string out;
  for (char c : grouped) {
    if (c == ',')
      out += "\xC2\xA0";
    else
      out += c;
  }
  return out;
}

std::string GroupedNumber(int64_t number) {
  SceneDirector* director = SceneDirector::TryInstance();
  // Without a scene director there is no string table to ask, so the number is grouped the English
  // way.
  return GroupedNumber(number, director ? SceneDirector::String().Language() : eLanguage::English);
}

std::string PaddedNumber(int64_t number, int digits) {
  // The sign is set aside and not counted as a digit: -7 with 3 digits gives "-007". Longer
  // numbers are not cut.
  std::string text = std::to_string(number < 0 ? -number : number);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return number < 0 ? "-" + text : text;
}

std::string JoinedText(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  // Steps back over UTF-8 continuation bytes to the lead byte of the last character, so that a
  // whole character is decoded.
  size_t i = first.size();
  while (i > 0 && (static_cast<unsigned char>(first[i - 1]) & 0xC0) == 0x80) --i;
  if (i > 0) --i;
  size_t j = 0;
  const char32_t before = engine::text::NextCodePoint(first, i), after = engine::text::NextCodePoint(second, j);
  const bool words = engine::IsAlphanumeric(before) && engine::IsAlphanumeric(after);
  // "Floor" and "12" get a space as two words, "Ready?" and "Go" as a sentence end. The 0x80 limit
  // matters because the cast keeps only the low byte: U+0121 would otherwise pass for '!'.
  const bool sentence = std::string_view("?!.:;,").find(static_cast<char>(before)) != std::string_view::npos &&
                        before < 0x80 && !engine::IsJapaneseLetter(after);
  return words || sentence ? first + " " + second : first + second;
}

std::string HudFloorUnit() {
  if (SceneDirector::String().Language() == eLanguage::Korean) return SceneDirector::String().Get("UI", "FLOOR_UNIT");
  return "F";
}

}  // namespace ui

void TextFitter::Awake() {
  if (auto* label = GetComponent<engine::Text>()) _designedFontSize = label->fontSize;
  // Room for the texts a label shows in play, so remembering what was fitted copies into room it has.
  _fittedText.reserve(kKeptTextLength);
  _fittedFont.reserve(kKeptTextLength);
}

void TextFitter::SetDesignedFontSize(int size) {
  _designedFontSize = size;
  if (auto* label = GetComponent<engine::Text>()) label->fontSize = size;
  _fitted = false;
}

void TextFitter::Update() {
  engine::Text* label = GetComponent<engine::Text>();
  if (!label) return;
  if (_fitted && label->text == _fittedText && label->font == _fittedFont) return;
  Fit();
}

void TextFitter::Fit() {
  engine::Text* label = GetComponent<engine::Text>();
  auto* rect = GetComponent<engine::RectTransform>();
  if (!label || !rect) return;
  // Covers a size that was not known at Awake.
  if (_designedFontSize <= 0) _designedFontSize = label->fontSize;
  const engine::Vec2 box = rect->size();
  // Each fit starts from the designed size, so a label that shrank for a long text grows back for
  // a short one.
  label->fontSize = _designedFontSize;
  // Goes down two sizes at a time and stops at MinFontSize even if the text is still too large.
  // The half unit of slack keeps rounding in the layout from costing a step.
  while (label->fontSize > MinFontSize) {
    const engine::Vec2 laid = label->preferredSize();
    if (laid.x <= box.x + 0.5f && laid.y <= box.y + 0.5f) break;
    label->fontSize = std::max(MinFontSize, label->fontSize - 2);
  }
  _fittedText = label->text;
  _fittedFont = label->font;
  _fitted = true;
}
