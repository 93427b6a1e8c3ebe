#pragma once
// A data table: records by ID with the schema they follow, its text reader and writer, and its own record
// walk over the IDs 1..RecordCount.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/game_info_record.h"
#include "data/tables/game_info_table_field.h"

namespace Oakhollow {

class GameDataTableInfo;

class GameInfoTable {
 public:
  static const std::string RESOURCE_PATH;      // authoring root of resources
  static const std::string DEFAULT_SAVE_PATH;  // folder of the table files under it
  static std::string TableFilePath() { return RESOURCE_PATH + DEFAULT_SAVE_PATH; }
  static constexpr const char* kResourceFolder = "GameInfoTable/";

  // Loading may throw TableError (malformed text); see LoadTable.
  GameInfoTable(std::string tableName, const std::vector<GameInfoTableField>& fieldInfoes, bool skipLoadFromJson);
  GameInfoTable(const GameInfoTable&) = delete;
  GameInfoTable& operator=(const GameInfoTable&) = delete;

  const std::string& TableName() const { return _tableName; }
  void SetTableName(std::string newName) { _tableName = std::move(newName); }
  int RecordCount() const { return static_cast<int>(_order.size()); }
  const std::vector<GameInfoTableField>& FieldInfoes() const { return _fieldInfoes; }

  GameInfoRecord* GetRecord(int id) const;
  std::vector<GameInfoRecord*> SortedRecordList() const;
  // Records in the order they were added (the order the writer uses).
  std::vector<GameInfoRecord*> Records() const;

  int AddRecord();
  int CopyRecord(int sourceID);
  void DeleteRecord(int idToDelete);
  bool ExchangeID(int oldID, int newID);

  bool ExistField(std::string_view fieldName) const;
  void AddFieldToRecord(GameInfoRecord& targetRecord, const GameInfoTableField& fieldInfo);
  void AddFieldToAllRecord(const GameInfoTableField& fieldInfo);
  void ChangeSchema(const GameDataTableInfo& tableInfo);

  // Reads the resource "GameInfoTable/" + name. A missing resource leaves the table empty; malformed text
  // throws TableError, keeping the records read before the fault.
  void LoadTable(const std::vector<GameInfoTableField>& fieldInfoes);
  // The same from a text already in hand (plain or enciphered).
  void LoadTableFromText(std::string_view text, const std::vector<GameInfoTableField>& fieldInfoes);
  // A table text as the reader takes it: plain texts begin with '[', anything else is enciphered and is
  // deciphered into `storage` (throws when it does not decipher).
  static std::string_view PlainText(std::string_view text, std::string& storage);
  // Writes TableFilePath() + name + ".txt". Returns false when the file could not be written.
  bool SaveTable(const std::vector<GameInfoTableField>& fieldInfoes) const;
  bool SaveTableTo(const std::string& filePath, const std::vector<GameInfoTableField>& fieldInfoes) const;
  std::string BuildTableText(const std::vector<GameInfoTableField>& fieldInfoes) const;

  // The record walk. Every walk begins with ReadyToForeach(): an early stop leaves the position behind.
  void Reset() { _enumeratePosition = 0; }
  void ReadyToForeach() { _enumeratePosition = 0; }
  bool MoveNext();
  GameInfoRecord* Current() const { return GetRecord(_enumeratePosition); }
  GameInfoTable& GetEnumerator() { return *this; }

 private:
  GameInfoRecord& Insert(std::unique_ptr<GameInfoRecord> record);
  void RemoveAllRecords();
  int FirstFreeIDFrom(int start) const;

  std::string _tableName;
  std::vector<GameInfoTableField> _fieldInfoes;
  std::vector<std::unique_ptr<GameInfoRecord>> _order;
  std::unordered_map<int, GameInfoRecord*> _recordTable;
  int _enumeratePosition = 0;
};

}  // namespace Oakhollow
