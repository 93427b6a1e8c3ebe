#pragma once
// The authored difficulty groups the generator draws from, easiest first, and their JSON text form:
// {"LevelGroupList": [{"Description": ..., "UserAverageLevel": 20, "LevelObjectList": [{"Type": 1,
// "PropertyValue1": 0, "PropertyValue2": 0, "ShowRatio": 45}, ...]}, ...]}.
#include <cstdint>
#include <string>
#include <vector>

enum class eLevelObjectType : int32_t {
  Unknown = 0,
  Floor = 1,
  SmallFloor = 2,
  DoubleSmallFloor = 3,
  MovingFloor_Zigzag = 4,
  MovingFloor_Oneway = 5,
  Stone = 6,
  SideAttacker = 7,
  PoisonGas = 8,
  ToxicMon = 9,
};

class LevelObjectInfo {
 public:
  eLevelObjectType Type = eLevelObjectType::Unknown;
  float PropertyValue1 = 0;
  float PropertyValue2 = 0;
  float ShowRatio = 0;

  bool OpenedInEditor() const { return _openedInEditor; }
  void SetOpenedInEditor(bool opened) { _openedInEditor = opened; }
  bool operator==(const LevelObjectInfo& other) const {
    return Type == other.Type && PropertyValue1 == other.PropertyValue1 && PropertyValue2 == other.PropertyValue2 &&
           ShowRatio == other.ShowRatio;
  }
  // Dice keep their outcomes in ordered maps while counting.
  bool operator<(const LevelObjectInfo& other) const;

 private:
  bool _openedInEditor = false;
};

class LevelObjectGroup {
 public:
  std::string Description;
  int UserAverageLevel = 0;
  std::vector<LevelObjectInfo> LevelObjectList;

  float TotalSumedShowRatio() const;
  // Swaps the entry with its previous (backward) or next neighbour, when there is one.
  void ChangeIndex(const LevelObjectInfo* info, bool backward);
  bool OpenedInEditor() const { return _openedInEditor; }
  void SetOpenedInEditor(bool opened) { _openedInEditor = opened; }

 private:
  bool _openedInEditor = false;
};

class LevelData {
 public:
  std::vector<LevelObjectGroup> LevelGroupList;

  // The group at that index, or null.
  const LevelObjectGroup* GetLevelObjectGroup(int difficulty) const;
  // Replaces the groups with those of the text; throws Oakhollow::TableError for a text that is not level
  // data (the groups are then unchanged).
  void FromJson(const std::string& text);
  void AddCopiedInfo(const LevelObjectGroup& group) { LevelGroupList.push_back(group); }
  void ChangeIndex(const LevelObjectGroup* group, bool backward);

  // The shipped level data: the enciphered resource "LevelData" deciphered with the default key. Empty
  // (and an error in the log) when it cannot be read.
  static LevelData LoadShipped();
};
