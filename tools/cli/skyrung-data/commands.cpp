#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data_tool.h"
#include "data/tables/game_info_table.h"
#include "data/tables/game_info_table_factory.h"
#include "data/tables/lenient_json.h"
#include "data/tables/table_validator.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"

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

// A refused command line: one line and where to read the usage.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "skyrung-data: %s (skyrung-data --help lists the commands)\n", what.c_str());
  return kDataToolUsage;
}

// Not derived from std::exception, so it passes untouched through the inner handlers below, which
// reword library errors, and reaches RunDataTool with its own reason.
struct Failure {
  std::string reason;
};

int Fail(const std::string& reason) { return DataToolFail(reason); }

// The reason a file cannot be read, in a few words; empty when it can.
std::string UnreadableReason(const std::string& file) {
  // The error_code form keeps a failed status call from throwing, so the answer comes from the
  // status alone.
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return "no such file";
  if (fs::is_directory(status)) return "is a directory";
  // Pipes and devices are refused before fopen, which could otherwise block waiting for a writer.
  if (!fs::is_regular_file(status)) return "not a regular file";
  return {};
}

// Returns the whole file as decoded text. The bytes are gathered first and decoded in one go, so
// no character is split at a buffer boundary.
std::string ReadText(const std::string& file) {
  if (std::string why = UnreadableReason(file); !why.empty()) throw Failure{"cannot read " + file + ": " + why};
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) throw Failure{"cannot read " + file + ": " + std::strerror(errno)};
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  while (size_t n = std::fread(buf, 1, sizeof buf, in)) bytes.insert(bytes.end(), buf, buf + n);
  // fread gives 0 both at the end and on an error; ferror tells them apart. errno is copied before
  // fclose, which may change it.
  const bool failed = std::ferror(in) != 0;
  const int err = errno;
  std::fclose(in);
  if (failed) throw Failure{"cannot read " + file + ": " + std::strerror(err)};
  return engine::text::DecodeText(bytes);
}

// Writes only into a folder that exists: a mistyped output path is an error, not a new folder tree.
void CheckWritable(const std::string& file) {
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // The write renames a new file over the name: whatever else is there (a device, a FIFO, a symlink) would
  // be replaced by a regular file.
  const fs::file_status status = fs::symlink_status(file, ec);
  if (fs::is_directory(status)) throw Failure{"cannot write " + file + ": is a directory"};
  if (fs::is_symlink(status)) throw Failure{"cannot write " + file + ": is a symbolic link, not a regular file"};
  if (fs::exists(status) && !fs::is_regular_file(status)) throw Failure{"cannot write " + file + ": not a regular file"};
  if (!fs::exists(folder, ec)) throw Failure{"cannot write " + file + ": no such folder " + folder.string()};
  if (!fs::is_directory(folder, ec)) throw Failure{"cannot write " + file + ": " + folder.string() + " is not a folder"};
}

// The engine's writer leaves the reason in errno.
void WriteBytes(const std::string& file, const std::function<bool()>& write) {
  CheckWritable(file);
  // Cleared first, so that a code left by an earlier call is not reported as the cause of this
  // failure. If it is still 0 after a failed write, the message says "unknown reason".
  errno = 0;
  const bool ok = write();
  const int err = errno;
  if (!ok) throw Failure{"cannot write " + file + ": " + (err ? std::strerror(err) : "unknown reason")};
}

void WriteText(const std::string& file, const std::string& text) {
  std::vector<uint8_t> bytes = engine::text::Utf8ToUtf16LeBytes(text, true);
  WriteBytes(file, [&] { return engine::Paths::WriteFileAtomically(file, bytes.data(), bytes.size()); });
}

// The schema of the table named like the file (Character.txt -> "Character").
std::vector<Oakhollow::GameInfoTableField> SchemaFor(const std::string& file, const std::optional<std::string>& settings) {
  Oakhollow::GameInfoTableFactory factory;
  try {
    if (settings) {
      // A Failure from ReadText is not caught below, so an unreadable settings file keeps its own
      // message instead of being called unreadable table settings.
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
  // The fields are returned by value, so they outlive the local factory that info came from.
  return info->FieldList();
}

// Problems are listed on stdout, one per line, and the count goes to stderr through Failure. Three
// problems thus give three lines, a "3 problem(s)" summary and exit code 1.
int Validate(const std::string& file, const std::optional<std::string>& settings) {
  std::string text = ReadText(file);
  auto problems = Oakhollow::ValidateTableText(text, SchemaFor(file, settings));
  for (const auto& p : problems) std::printf("%s: %s\n", file.c_str(), p.ToString().c_str());
  if (!problems.empty()) throw Failure{std::to_string(problems.size()) + " problem(s) in " + file};
  std::printf("%s: ok\n", file.c_str());
  return 0;
}

// Rewrites a table in place. The new text is built in memory, loaded into a second table and built
// again, and the original text is validated, all before the file is touched.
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
  // A load that succeeds does not prove the values survived. Building the text again from the
  // second table and comparing it with the first exposes a value that changed on the way.
  if (check.BuildTableText(schema) != rewritten) {
    throw Failure{file + " would not read back once rewritten, left unchanged: a value holds a quote or backslash"};
  }
  // The loader forgives what validate reports; a table validate rejects is never rewritten as if fine.
  if (auto problems = Oakhollow::ValidateTableText(text, schema); !problems.empty()) {
    throw Failure{file + " fails validation, left unchanged: " + problems.front().ToString() + " (" +
                  std::to_string(problems.size()) + " problem(s); validate lists them)"};
  }
  WriteBytes(file, [&] { return table.SaveTableTo(file, schema); });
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
  // The cipher works on UTF-16: a malformed byte would silently become U+FFFD and never come back.
  if (!engine::text::IsValidUtf8(text)) throw Failure{in + " is not UTF-8 text (nor UTF-16 with a byte-order mark)"};
  try {
    WriteText(out, EncryptHelper::DesEncrypt(text, ""));
  } catch (const CipherError& e) {
    throw Failure{e.what()};
  }
  return 0;
}

// Deciphering finishes before OUT is opened, so a failure leaves OUT alone, and IN and OUT may
// name the same file.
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

// Kept outside the unnamed namespace because RunSaveCommand reports its failures through it too.
int DataToolFail(const std::string& reason) {
  std::fprintf(stderr, "skyrung-data: %s\n", reason.c_str());
  return 1;
}

int RunDataTool(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> settings;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--settings") {
      if (i + 1 >= args.size()) return UsageError("--settings wants a table settings file");
      settings = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  }
  // Errors go to stderr as one line each, naming the reason; the engine's own log lines would repeat
  // them (a failed write) or bury them (a warning per record of a table being checked).
  engine::Log::SetConsoleEnabled(false);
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
      return UsageError("save wants list, get KEY, set KEY VALUE or delete KEY");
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
  if (command.empty()) return UsageError("no command given");
  for (const char* known : {"validate", "canon", "encipher", "decipher", "key"})
    if (command == known) return UsageError("wrong number of arguments for " + command);
  return UsageError("unknown command '" + command + "'");
}
