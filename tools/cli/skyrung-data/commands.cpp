#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data_tool.h"
#include "datatable/game_info_table.h"
#include "datatable/game_info_table_factory.h"
#include "datatable/lenient_json.h"
#include "datatable/table_validator.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "progress/encrypt_helper.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: skyrung-data validate FILE [--settings TABLE_SETTING]\n"
    "       skyrung-data canon FILE [--settings TABLE_SETTING]\n"
    "       skyrung-data encipher IN OUT\n"
    "       skyrung-data decipher IN OUT\n"
    "       skyrung-data key USERID\n"
    "       skyrung-data save list|get KEY|set KEY VALUE|delete KEY [--data-dir DIR] [--user USERID]\n"
    "The save is the player's in $SKYRUNG_DATA_DIR (or --data-dir), user \"Quillon\" unless --user names one.\n"
    "The default key comes from $SKYRUNG_CIPHER_KEY or Settings/Cipher.json in the resource folder\n"
    "($SKYRUNG_RESOURCES); the table settings from GameInfoTable/table_setting there.\n";

struct Failure {
  std::string reason;
};

int Fail(const std::string& reason) { return DataToolFail(reason); }

std::string ReadText(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw Failure{"cannot read " + file + ": no such file"};
  auto bytes = engine::Resources::ReadFile(file);
  if (!bytes) throw Failure{"cannot read " + file};
  return engine::text::DecodeText(*bytes);
}

void WriteText(const std::string& file, const std::string& text) {
  std::vector<uint8_t> bytes = engine::text::Utf8ToUtf16LeBytes(text, true);
  if (!engine::Paths::WriteFileAtomically(file, bytes.data(), bytes.size())) throw Failure{"cannot write " + file};
}

// The schema of the table named like the file (Character.txt -> "Character").
std::vector<Oakhollow::GameInfoTableField> SchemaFor(const std::string& file, const std::optional<std::string>& settings) {
  Oakhollow::GameInfoTableFactory factory;
  try {
    if (settings) {
      factory.LoadSettingsFromText(ReadText(*settings));
    } else {
      factory.Initialize();
    }
  } catch (const std::exception& e) {
    throw Failure{std::string("unreadable table settings: ") + e.what()};
  }
  std::string name = fs::path(file).stem().string();
  const Oakhollow::GameDataTableInfo* info = factory.TableInfo(name);
  if (!info) throw Failure{"the table settings list no table named \"" + name + "\""};
  return info->FieldList();
}

int Validate(const std::string& file, const std::optional<std::string>& settings) {
  std::string text = ReadText(file);
  auto problems = Oakhollow::ValidateTableText(text, SchemaFor(file, settings));
  for (const auto& p : problems) std::printf("%s: %s\n", file.c_str(), p.ToString().c_str());
  if (problems.empty()) {
    std::printf("%s: ok\n", file.c_str());
    return 0;
  }
  return Fail(std::to_string(problems.size()) + " problem(s) in " + file);
}

int Canon(const std::string& file, const std::optional<std::string>& settings) {
  std::string text = ReadText(file);
  auto schema = SchemaFor(file, settings);
  Oakhollow::GameInfoTable table(fs::path(file).stem().string(), schema, true);
  try {
    table.LoadTableFromText(text, schema);
  } catch (const std::exception& e) {
    throw Failure{file + " does not load: " + e.what()};
  }
  // The writer escapes nothing, so a value holding an escaped quote or backslash would be written in a form
  // that no longer loads (or loads as something else); refuse rather than replace the only copy with it.
  const std::string rewritten = table.BuildTableText(schema);
  Oakhollow::GameInfoTable check(table.TableName(), schema, true);
  try {
    check.LoadTableFromText(rewritten, schema);
  } catch (const std::exception& e) {
    throw Failure{file + " would not read back once rewritten, left unchanged: " + e.what()};
  }
  if (check.BuildTableText(schema) != rewritten) {
    throw Failure{file + " would not read back once rewritten, left unchanged: a value holds a quote or backslash"};
  }
  if (!table.SaveTableTo(file, schema)) throw Failure{"cannot write " + file};
  std::printf("%s: %d record(s) rewritten\n", file.c_str(), table.RecordCount());
  return 0;
}

int Encipher(const std::string& in, const std::string& out) {
  std::string text = ReadText(in);
  try {
    Oakhollow::LenientJson::Parse(text);
  } catch (const std::exception& e) {
    throw Failure{in + " is not a plain table or level-data text: " + e.what()};
  }
  try {
    WriteText(out, EncryptHelper::DesEncrypt(text, ""));
  } catch (const CipherError& e) {
    throw Failure{e.what()};
  }
  return 0;
}

int Decipher(const std::string& in, const std::string& out) {
  std::string plain;
  try {
    plain = EncryptHelper::DesDecrypt(ReadText(in), "");
  } catch (const CipherError& e) {
    throw Failure{in + " does not decipher with the default key: " + e.what()};
  }
  WriteText(out, plain);
  return 0;
}

}  // namespace

int DataToolFail(const std::string& reason) {
  std::fprintf(stderr, "skyrung-data: %s\n", reason.c_str());
  return 1;
}

int RunDataTool(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> settings;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--settings") {
      if (i + 1 >= args.size()) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      settings = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  }
  // Errors go to stderr as one line each; the engine's own log lines would repeat them.
  engine::Log::SetConsoleMinimumLevel(engine::LogLevel::Warning);
  const std::string command = args.empty() ? "" : args[0];
  try {
    if (command == "validate" && args.size() == 2) return Validate(args[1], settings);
    if (command == "canon" && args.size() == 2) return Canon(args[1], settings);
    if (command == "encipher" && args.size() == 3) return Encipher(args[1], args[2]);
    if (command == "decipher" && args.size() == 3) return Decipher(args[1], args[2]);
    if (command == "key" && args.size() == 2) {
      std::printf("%s\n", EncryptHelper::GenerateDesKeyByString(args[1]).c_str());
      return 0;
    }
    if (command == "save") {
      int code = RunSaveCommand(std::vector<std::string>(args.begin() + 1, args.end()));
      if (code != kDataToolUsage) return code;
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  } catch (const Failure& f) {
    return Fail(f.reason);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  std::fputs(kUsage, stderr);
  return 2;
}
