/*
 * Keeps the list in the first _count elements of a vector and treats the elements behind them as
 * spares whose string buffers are reused. Add takes the next spare, Remove rotates an entry back
 * among the spares, and KeepRoom refills them, which Assign does once its members are in. Lookups
 * scan from the front, so their cost grows with the number of keys.
 */
#include "data/save/key_value_list.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "data/save/compact_json.h"

namespace {

// Enough for the keys a run may add (a cleared character, the easter-egg marks) and their values.
constexpr size_t kSpareEntries = 8;
constexpr size_t kKeyRoom = 48;
constexpr size_t kTextRoom = 32;

// The whole text must be consumed: "12x" returns false although value already holds 12, while a
// number too large for an int returns false and leaves value alone.
bool ParseInt(std::string_view text, int& value) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

KeyValueList::KeyValueList() { KeepRoom(); }

void KeyValueList::KeepRoom() {
  const size_t wanted = _count + kSpareEntries;
  if (_entries.size() < wanted) _entries.resize(wanted);
  for (size_t i = _count; i < _entries.size(); ++i) {
    _entries[i].key.reserve(kKeyRoom);
    _entries[i].text.reserve(kTextRoom);
  }
}

bool KeyValueList::Assign(const nlohmann::ordered_json& object) {
  if (!object.is_object()) return false;
  Clear();
  for (const auto& [key, member] : object.items()) {
    Entry& entry = Add(key);
    entry.isText = member.is_string();
    if (entry.isText) entry.text = member.get_ref<const std::string&>();
    else entry.value = member;
  }
  KeepRoom();
  return true;
}

void KeyValueList::Clear() { _count = 0; }

const KeyValueList::Entry* KeyValueList::Find(std::string_view key) const {
  for (size_t i = 0; i < _count; ++i)
    if (_entries[i].key == key) return &_entries[i];
  return nullptr;
}

// Does not look for an existing key: SetText searches first, and Assign starts from an emptied
// list. The returned reference lasts only until the vector next grows.
KeyValueList::Entry& KeyValueList::Add(std::string_view key) {
  if (_count == _entries.size()) _entries.emplace_back();
  Entry& entry = _entries[_count++];
  entry.key.assign(key);
  // A spare may still hold the content of a removed entry, so its fields are reset before use.
  entry.isText = true;
  entry.text.clear();
  entry.value = nullptr;
  return entry;
}

void KeyValueList::SetText(std::string_view key, std::string_view text) {
  Entry* entry = Find(key);
  if (!entry) entry = &Add(key);
  entry->isText = true;
  entry->text.assign(text);
  entry->value = nullptr;
}

void KeyValueList::Remove(std::string_view key) {
  const Entry* found = Find(key);
  if (!found) return;
  // Swapped to the end of the list, so the others keep their order and it keeps its room as a spare.
  const auto at = _entries.begin() + (found - _entries.data());
  // With a, b, c in the list and a removed, the order becomes b, c, a and the count 2, which makes
  // a the first spare.
  std::rotate(at, at + 1, _entries.begin() + static_cast<std::ptrdiff_t>(_count));
  --_count;
}

std::optional<std::string_view> KeyValueList::Text(std::string_view key) const {
  const Entry* entry = Find(key);
  if (!entry || !entry->isText) return std::nullopt;
  return std::string_view(entry->text);
}

KeyValueList::IntRead KeyValueList::Int(std::string_view key, int& value) const {
  const Entry* entry = Find(key);
  if (!entry) return IntRead::Absent;
  if (entry->isText) return ParseInt(entry->text, value) ? IntRead::Read : IntRead::NotAnInt;
  // Fractions, booleans and null stop here, and so does 3.0, which the JSON library stores as a
  // float.
  if (!entry->value.is_number_integer()) return IntRead::NotAnInt;
  value = entry->value.get<int>();
  return IntRead::Read;
}

void KeyValueList::AppendJson(std::string& out) const {
  out += '{';
  for (size_t i = 0; i < _count; ++i) {
    const Entry& entry = _entries[i];
    if (i > 0) out += ',';
    AppendJsonString(out, entry.key);
    out += ':';
    if (entry.isText) AppendJsonString(out, entry.text);
    else AppendCompactJson(out, entry.value);
  }
  out += '}';
}
