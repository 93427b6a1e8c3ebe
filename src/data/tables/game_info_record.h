#pragma once
// A table record: an ID, a name and typed fields by name, kept in the order they were added.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/tables/enum_registry.h"
#include "data/tables/game_data_type.h"
#include "engine/io/log.h"

namespace Oakhollow {

class GameInfoTable;
class GameInfoRecord;

class GameInfoRecordComparer {
 public:
  int Compare(const GameInfoRecord& a, const GameInfoRecord& b) const;
  bool operator()(const GameInfoRecord* a, const GameInfoRecord* b) const { return Compare(*a, *b) < 0; }
};

class GameInfoRecord {
 public:
  using FieldMap = std::vector<std::pair<std::string, FieldValue>>;

  static const GameInfoRecordComparer RecordComparer;

  GameInfoRecord(int id, std::string name, GameInfoTable* parentTable);
  // Takes over the very field map of `source` under a new ID; only the table's ID exchange uses it.
  GameInfoRecord(int newID, GameInfoRecord& source, GameInfoTable* parentTable);

  int ID() const { return _id; }
  const std::string& Name() const { return _name; }
  void SetName(std::string newName) { _name = std::move(newName); }
  GameInfoTable* ParentTable() const { return _parentTable; }

  std::vector<std::string> KeyList() const;
  // Throws TableError when the name is already present.
  void AddField(std::string fieldName, FieldValue fieldData);
  bool ExistField(std::string_view fieldName) const;

  template <class T>
  T GetFieldData(std::string_view fieldName) const {
    const FieldValue* value = Find(fieldName);
    if (!value) {
      LogNotFound(fieldName);
      return ZeroValue<T>();
    }
    if (const T* typed = std::get_if<T>(value)) return *typed;
    engine::Log::Error("[GameInfoRecord]field type cast failed - " + std::string(fieldName));
    return ZeroValue<T>();
  }

  // A text naming no member of E throws TableError; a missing field gives E's member 0.
  template <class E>
  E GetEnumData(std::string_view fieldName) const {
    const FieldValue* value = Find(fieldName);
    if (!value) {
      LogNotFound(fieldName);
      return static_cast<E>(0);
    }
    // Read in place: lookups walk tables by enumeration fields, and a copy of a long name would allocate.
    const std::string* text = std::get_if<std::string>(value);
    if (!text) engine::Log::Error("[GameInfoRecord]field type cast failed - " + std::string(fieldName));
    return ParseEnum<E>(text ? std::string_view(*text) : std::string_view());
  }

  // A missing field answers an empty path.
  std::string GetResourcePath(std::string_view fieldName) const;
  bool IsEnableEnumFlag(std::string_view fieldName, int flagValue) const;
  void ToggleEnumFlag(std::string_view fieldName, int flagValue, bool flag);
  void SetFieldData(std::string_view fieldName, FieldValue fieldData);

  void CopyData(const GameInfoRecord& source);
  void RefreshSchema();

  // Field values in the order they were added.
  const FieldMap& Fields() const { return *_infoTable; }

 private:
  const FieldValue* Find(std::string_view fieldName) const;
  FieldValue* Find(std::string_view fieldName);
  static void LogNotFound(std::string_view fieldName);

  int _id;
  std::string _name;
  GameInfoTable* _parentTable;
  std::shared_ptr<FieldMap> _infoTable;
};

}  // namespace Oakhollow
