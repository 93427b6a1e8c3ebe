/*
 * Turns the JSON text of the difficulty groups into objects and offers lookups and small
 * reorderings on them. The shipped data takes one path: the resource is loaded, deciphered and
 * handed to FromJson, which reads numbers through ReadInt and ReadFloat and raises a TableError
 * naming the group, entry and key at fault. The new groups are built aside and moved in at the
 * end, so a text that fails halfway leaves the earlier groups standing. FromJson throws, while
 * LoadShipped turns such failures into a log line.
 */
#include "world/levelgen/level_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "data/tables/lenient_json.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "data/tables/encrypt_helper.h"

namespace {

using Json = nlohmann::ordered_json;

// Every value is read through its text form, so numbers written as JSON strings are taken too.
std::string TextOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

int32_t ReadInt(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) throw Oakhollow::TableError("[LevelData]" + where + " has no \"" + key + "\"");
  const std::string text = TextOf(object[key]);
  int32_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end check is what refuses
  // "20.5" (it stops at the point after reading 20). A number too large for 32 bits is refused
  // through the error code.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw Oakhollow::TableError("[LevelData]" + where + " \"" + key + "\" is not a 32-bit integer - " + text);
  return value;
}

float ReadFloat(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) throw Oakhollow::TableError("[LevelData]" + where + " has no \"" + key + "\"");
  const std::string text = TextOf(object[key]);
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  // For an empty text strtof stops where it began, which is also the end, so emptiness needs its
  // own test. The finite test refuses "inf", "nan" and values that overflow a float.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
    throw Oakhollow::TableError("[LevelData]" + where + " \"" + key + "\" is not a number - " + text);
  return value;
}

}  // namespace

// Orders by the same four fields that operator== compares, so entries differing only in their
// editor flag count as one outcome in an ordered map.
bool LevelObjectInfo::operator<(const LevelObjectInfo& other) const {
  return std::tie(Type, PropertyValue1, PropertyValue2, ShowRatio) <
         std::tie(other.Type, other.PropertyValue1, other.PropertyValue2, other.ShowRatio);
}

float LevelObjectGroup::TotalSumedShowRatio() const {
  float sum = 0;
  for (const LevelObjectInfo& info : LevelObjectList) sum += info.ShowRatio;
  return sum;
}

namespace {

template <class T>
void SwapWithNeighbour(std::vector<T>& list, const T* item, bool backward) {
  // The item is found by address, not by value: it must point into this very list, and a copy of
  // an entry changes nothing. Equal entries therefore stay distinguishable. After a swap the
  // pointer refers to the neighbour, which now sits in that slot.
  for (size_t i = 0; i < list.size(); ++i) {
    if (&list[i] != item) continue;
    if (backward && i > 0) std::swap(list[i], list[i - 1]);
    if (!backward && i + 1 < list.size()) std::swap(list[i], list[i + 1]);
    return;
  }
}

}  // namespace

void LevelObjectGroup::ChangeIndex(const LevelObjectInfo* info, bool backward) { SwapWithNeighbour(LevelObjectList, info, backward); }

void LevelData::ChangeIndex(const LevelObjectGroup* group, bool backward) { SwapWithNeighbour(LevelGroupList, group, backward); }

// The pointer leads into the vector, so adding or replacing groups can leave it dangling; fetch it
// again after such a change.
const LevelObjectGroup* LevelData::GetLevelObjectGroup(int difficulty) const {
  if (difficulty < 0 || difficulty >= static_cast<int>(LevelGroupList.size())) return nullptr;
  return &LevelGroupList[static_cast<size_t>(difficulty)];
}

void LevelData::FromJson(const std::string& text) {
  Json root;
  try {
    root = Oakhollow::LenientJson::ParseOrdered(text);
  } catch (const std::exception& e) {
    throw Oakhollow::TableError(std::string("[LevelData]not a JSON text - ") + e.what());
  }
  if (!root.is_object() || !root.contains("LevelGroupList") || !root["LevelGroupList"].is_array())
    throw Oakhollow::TableError("[LevelData]the text has no \"LevelGroupList\" array");
  std::vector<LevelObjectGroup> groups;
  int g = 0;
  for (const Json& groupJson : root["LevelGroupList"]) {
    // Groups and entries are numbered from 0 in messages, matching the index that
    // GetLevelObjectGroup takes.
    const std::string where = "group " + std::to_string(g++);
    if (!groupJson.is_object()) throw Oakhollow::TableError("[LevelData]" + where + " is not an object");
    LevelObjectGroup group;
    if (groupJson.contains("Description")) group.Description = TextOf(groupJson["Description"]);
    group.UserAverageLevel = ReadInt(groupJson, "UserAverageLevel", where);
    // A group without this key is accepted and stays empty; a key holding something other than an
    // array is an error.
    if (groupJson.contains("LevelObjectList")) {
      const Json& list = groupJson["LevelObjectList"];
      if (!list.is_array()) throw Oakhollow::TableError("[LevelData]" + where + " \"LevelObjectList\" is not an array");
      int e = 0;
      for (const Json& entryJson : list) {
        const std::string entryWhere = where + " entry " + std::to_string(e++);
        if (!entryJson.is_object()) throw Oakhollow::TableError("[LevelData]" + entryWhere + " is not an object");
        LevelObjectInfo info;
        info.Type = static_cast<eLevelObjectType>(ReadInt(entryJson, "Type", entryWhere));
        info.PropertyValue1 = ReadFloat(entryJson, "PropertyValue1", entryWhere);
        info.PropertyValue2 = ReadFloat(entryJson, "PropertyValue2", entryWhere);
        info.ShowRatio = ReadFloat(entryJson, "ShowRatio", entryWhere);
        group.LevelObjectList.push_back(info);
      }
    }
    groups.push_back(std::move(group));
  }
  // The one place where the member changes, reached after every group and entry has been read.
  LevelGroupList = std::move(groups);
}

LevelData LevelData::LoadShipped() {
  LevelData data;
  auto text = engine::Resources::LoadText("LevelData");
  if (!text) {
    engine::Log::Error("[LevelData]not found level data - LevelData");
    return data;
  }
  try {
    // Deciphering sits inside the try as well, so its exceptions end in the same log line and the
    // caller receives empty data.
    data.FromJson(EncryptHelper::DesDecrypt(*text, ""));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[LevelData]unreadable level data - ") + e.what());
  }
  return data;
}
