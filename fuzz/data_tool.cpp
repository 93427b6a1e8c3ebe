// The data tool's commands on any file: validate and canon judge alike and a refused canon writes
// nothing; what encipher writes, decipher gives back; the save commands never replace a save they cannot
// read. Its one-line messages go to stderr (run.sh closes the target's output).
#include <fstream>

#include "data_tool.h"
#include "fuzz_support.h"
#include "data/save/user_data_table.h"

namespace {

namespace fs = std::filesystem;

// Takes the arguments by value because argv needs writable characters. The program name goes in
// before the pointers are collected, since inserting moves the strings.
int Run(std::vector<std::string> args) {
  args.insert(args.begin(), "skyrung-data");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return RunDataTool(static_cast<int>(argv.size()), argv.data());
}

void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file that cannot be read counts as empty.
std::vector<uint8_t> Bytes(const fs::path& file) {
  return engine::Resources::ReadFile(file).value_or(std::vector<uint8_t>{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  if (size == 0) return 0;
  const fs::path dir = fuzzing::DataFolder() / "tool";
  std::error_code ec;
  // Clears what the previous input left, so an old output file cannot satisfy a check.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  static const std::string settings =
      (fuzzing::SourceDir() / "tests/datatable/fixtures/GameInfoTable/table_setting.txt").string();
  // The first byte picks the command and the rest is the file: a first byte of 4 gives 4 % 3 = 1,
  // the encipher round trip. A single byte means an empty file.
  const uint8_t* body = data + 1;
  const size_t length = size - 1;

  switch (data[0] % 3) {
    case 0: {
      const fs::path table = dir / "Stage.txt";
      WriteFile(table, body, length);
      // Validate runs first because canon may rewrite the same file.
      const int validated = Run({"validate", table.string(), "--settings", settings});
      const int canon = Run({"canon", table.string(), "--settings", settings});
      // Holds one way only: canon may refuse a table that validate accepts, but not the reverse.
      fuzzing::Check(canon != 0 || validated == 0, "canon rewrote a table validate rejects");
      if (canon != 0) fuzzing::Check(Bytes(table) == std::vector<uint8_t>(body, body + length), "a refused canon wrote");
      if (canon == 0) fuzzing::Check(Run({"validate", table.string(), "--settings", settings}) == 0, "canon wrote a table validate rejects");
      break;
    }
    case 1: {
      const fs::path in = dir / "in.txt", enc = dir / "enc.txt", dec = dir / "dec.txt";
      WriteFile(in, body, length);
      // An input that encipher refuses has no round trip to check.
      if (Run({"encipher", in.string(), enc.string()}) != 0) break;
      fuzzing::Check(Run({"decipher", enc.string(), dec.string()}) == 0, "what encipher wrote does not decipher");
      // Compares decoded text, not bytes, so a change of encoding alone is no failure.
      fuzzing::Check(engine::text::DecodeText(Bytes(dec)) == engine::text::DecodeText(Bytes(in)),
                     "decipher did not give back what encipher took");
      break;
    }
    default: {
      // The file name carries the same user name as the store opened below, which has to find this
      // file.
      const fs::path save = dir / "UserData_Quillon.txt";
      WriteFile(save, body, length);
      const int listed = Run({"save", "list", "--data-dir", dir.string()});
      const int set = Run({"save", "set", "FUZZ", "value", "--data-dir", dir.string()});
      // Whether list succeeds decides what set owes: refuse and leave every byte alone, or write a
      // key that reads back.
      if (listed != 0) {
        fuzzing::Check(set != 0, "a save the tool cannot read was written over");
        fuzzing::Check(Bytes(save) == std::vector<uint8_t>(body, body + length), "an unreadable save changed");
      } else {
        fuzzing::Check(set == 0, "a save the tool reads cannot be written");
        engine::Paths::SetPersistentDataPath(dir);
        UserDataTable store("Quillon", false);
        store.Load();
        fuzzing::Check(store.GetString("FUZZ") == std::optional<std::string>("value"), "the written key did not read back");
        // Setup sets the data path only once per process, so it is put back here for the inputs
        // that follow.
        engine::Paths::SetPersistentDataPath(fuzzing::DataFolder());
      }
      break;
    }
  }
  return 0;
}
