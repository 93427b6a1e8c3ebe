#pragma once
// The save store's keys and values, in the order the keys were first set. Values set by the game are
// text; any other JSON value a file brought along is kept as it came. Removed entries and a few spare
// ones keep their room, so setting a key during a run, a new one included, allocates nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class KeyValueList {
 public:
  KeyValueList();

  // False (the list unchanged) when `object` is not a JSON object.
  bool Assign(const nlohmann::ordered_json& object);
  void Clear();
  // Tops the spare entries up again; the store does it whenever it loads.
  void KeepRoom();

  size_t size() const { return _count; }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void SetText(std::string_view key, std::string_view text);
  void Remove(std::string_view key);

  // The text of a key; nothing when it is absent or not text.
  std::optional<std::string_view> Text(std::string_view key) const;
  // An int is an integer value, or text that is exactly one.
  enum class IntRead { Absent, NotAnInt, Read };
  IntRead Int(std::string_view key, int& value) const;

  // The list as compact JSON, appended to `out`: with room in `out`, nothing is allocated for text
  // values.
  void AppendJson(std::string& out) const;

 private:
  struct Entry {
    std::string key;
    bool isText = true;
    std::string text;
    nlohmann::ordered_json value;
  };
  const Entry* Find(std::string_view key) const;
  Entry* Find(std::string_view key) { return const_cast<Entry*>(std::as_const(*this).Find(key)); }
  Entry& Add(std::string_view key);

  // The first `_count` entries are the list; the rest are spare.
  std::vector<Entry> _entries;
  size_t _count = 0;
};
