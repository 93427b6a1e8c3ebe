/*
 * Launches the skyrung-data command line tool as a separate process on a private copy of the
 * fixture tables, then checks its exit code, its output and the files it leaves behind. Each test
 * builds an argument string with the fixture's path helper, runs it, and compares results with
 * snapshots or literals. Steps inside a test depend on their order, because later commands work on
 * files that earlier ones wrote. The save tests also open the same files through UserDataTable in
 * this process, so the tool and the game's store are held to the same cipher, file name and
 * backup.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datatable/test_resources.h"
#include "support/data_tool_run.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "data/save/user_data_table.h"

namespace fs = std::filesystem;

namespace {


// Tests may overwrite the tables under dir freely: it is the harness's data folder, not the source
// tree.
struct DataToolTest : ::testing::Test {
  engine::Harness h;
  fs::path dir;

  void SetUp() override {
    // The skip returns from SetUp and gtest then leaves out the test body, so a build without the
    // tool reports skipped tests, not failures.
    if (!fs::exists(DataToolPath())) GTEST_SKIP() << "skyrung-data is not built next to the tests";
    dir = h.dataFolder();
    // With default options this copies only the files directly inside the fixture folder, and
    // fails if one of the same name is already there.
    fs::copy(datatest::SourceDir() / "tests/datatable/fixtures/GameInfoTable", dir);
  }

  ToolRun Tool(const std::string& args, const std::string& env = "") const { return RunDataTool(args, env); }
  // Single quotes keep a path with spaces as one argument; the path itself must not hold a single
  // quote.
  std::string P(const char* name) const { return "'" + (dir / name).string() + "'"; }
  // An unreadable file comes back as an empty vector, so comparing it with expected content fails
  // the check instead of throwing.
  std::vector<uint8_t> Bytes(const char* name) const { return engine::Resources::ReadFile(dir / name).value_or(std::vector<uint8_t>{}); }
};

}  // namespace

// Exit codes are split in two: 2 when the command line itself is wrong, 1 when the command is well
// formed but its input is refused.
TEST_F(DataToolTest, BadInputGivesOneLineAndANonZeroExit) {
  struct Case {
    std::string args;
    int exitCode;
    const char* says;
  };
  datatest::TempResources scratch;
  // This record is wrong in two ways, an Index that is no number and several absent fields, so it
  // serves both the canon refusal and the validate report further down.
  scratch.WriteText("Stage.txt", "[{\"ID\" : \"1\" \"Name\" : \"x\" \"Index\" : \"one\"}]");
  scratch.WriteBytes("junk.txt", {0x00, 0xFF, 0x13, 0x37});
  // Parses as a table text, but one byte is no UTF-8: enciphered it would come back as U+FFFD.
  scratch.WriteBytes("latin1.txt", {'{', '"', 'a', '"', ':', '"', 0xE9, '"', '}'});
  // Loads (the reader takes the escapes) but the writer, which escapes nothing, could not write it back.
  scratch.WriteText("quoted/Stage.txt",
                    "[{\"ID\" : \"1\" \"Name\" : \"say \\\"hi\\\" C:\\\\x\" \"Index\" : \"1\" \"Speed\" : \"0.25\" "
                    "\"Title\" : \"T\" \"Offset\" : \"(1.5, -1.0)\" \"Spawn\" : \"(0.0, 2.0, 0.0)\" "
                    "\"Tint\" : \"RGBA(1.000, 0.040, 0.000, 1.000)\" \"Theme\" : \"Castle\" \"Flags\" : \"1\" "
                    "\"Boss\" : \"False\"}]");
  // Taken before any command runs, since canon is given no output path and could only change this
  // file itself.
  const auto quotedBefore = engine::Resources::ReadFile(scratch.root() / "quoted/Stage.txt");
  const std::string settings = " --settings " + P("table_setting.txt");
  // The expected text is matched as a substring, so a case need not repeat the temporary paths
  // that a message may contain.
  const Case cases[] = {
      {"", 2, "no command given (skyrung-data --help lists the commands)"},
      {"frobnicate x", 2, "unknown command 'frobnicate' (skyrung-data --help lists the commands)"},
      {"encipher " + P("BM.txt"), 2, "wrong number of arguments for encipher"},
      {"validate " + P("BM.txt") + " --settings", 2, "--settings wants"},
      {"validate " + P("Nope.txt") + settings, 1, "no such file"},
      {"validate " + P("BM.txt") + " --settings " + P("Nope.txt"), 1, "no such file"},
      {"validate '" + (scratch.root() / "junk.txt").string() + "'" + settings, 1, "no table named \"junk\""},
      {"decipher '" + (scratch.root() / "junk.txt").string() + "' " + P("out.txt"), 1, "does not decipher"},
      {"encipher '" + (scratch.root() / "junk.txt").string() + "' " + P("out.txt"), 1, "not a plain table"},
      {"encipher '" + (scratch.root() / "latin1.txt").string() + "' " + P("out.txt"), 1, "is not UTF-8 text"},
      {"canon '" + (scratch.root() / "Stage.txt").string() + "'" + settings, 1, "does not load"},
      {"canon '" + (scratch.root() / "quoted/Stage.txt").string() + "'" + settings, 1, "would not read back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // Exactly one newline rules out both a pile of messages and a message without its line end.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  // One decipher case and two encipher cases above name out.txt as their target, so a single look
  // covers all three.
  EXPECT_FALSE(fs::exists(dir / "out.txt")) << "a refused encipher writes nothing";
  EXPECT_EQ(engine::Resources::ReadFile(scratch.root() / "quoted/Stage.txt"), quotedBefore) << "a refused canon writes nothing";
  // Checked apart from the table because validate goes on after the first problem: this one record
  // yields a line for Index and another for Boss, which the one-line rule would reject.
  ToolRun problems = Tool("validate '" + (scratch.root() / "Stage.txt").string() + "'" + settings);
  EXPECT_EQ(problems.exitCode, 1);
  EXPECT_NE(problems.output.find("record #1 (ID 1), field \"Index\": not a 32-bit decimal integer"), std::string::npos);
  EXPECT_NE(problems.output.find("record #1 (ID 1), field \"Boss\": missing"), std::string::npos);
}

TEST_F(DataToolTest, CipherRoundTripCanonAndKey) {
  const std::string settings = " --settings " + P("table_setting.txt");
  EXPECT_EQ(Tool("validate " + P("Stage.txt") + settings).exitCode, 0);
  ASSERT_EQ(Tool("encipher " + P("Stage.txt") + " " + P("Stage.enc")).exitCode, 0);
  std::vector<uint8_t> enc = Bytes("Stage.enc");
  // Stops the test here if the file is too short, because the next checks index into it.
  ASSERT_GE(enc.size(), 4u);
  EXPECT_EQ(enc[0], 0xFF);
  EXPECT_EQ(enc[1], 0xFE);
  // The plain table text opens with '[', so finding it here would mean the content went through
  // unchanged.
  EXPECT_NE(enc[2], '[');
  // validate picks the schema by the file's base name, as the junk.txt case shows with its
  // complaint about \"junk\". Stage.enc therefore needs a copy called Stage.txt, in a folder of
  // its own so that the plain one stays.
  fs::create_directories(dir / "Enc");
  fs::copy_file(dir / "Stage.enc", dir / "Enc" / "Stage.txt", fs::copy_options::none);
  EXPECT_EQ(Tool("validate " + P("Enc/Stage.txt") + settings).exitCode, 0) << "an enciphered table validates too";
  ASSERT_EQ(Tool("decipher " + P("Stage.enc") + " " + P("Stage.dec")).exitCode, 0);
  // Byte for byte, so a changed line ending or a lost final newline would count as a failure too.
  EXPECT_EQ(Bytes("Stage.dec"), Bytes("Stage.txt"));

  std::vector<uint8_t> before = Bytes("Stage.txt");
  ASSERT_EQ(Tool("canon " + P("Stage.txt") + settings).exitCode, 0);
  EXPECT_EQ(Bytes("Stage.txt"), before) << "the fixture is already in canonical form";

  ToolRun key = Tool("key Quillon");
  EXPECT_EQ(key.exitCode, 0);
  // A pinned result: any change in how the key is made from the name shows up here.
  EXPECT_EQ(key.output, "U2O3CLNE\n");
}

TEST_F(DataToolTest, SaveCommandsEditThePlayersSaveThroughItsOwnCipher) {
  const fs::path saves = dir / "saves";
  fs::create_directories(saves);
  const std::string at = " --data-dir '" + saves.string() + "'";

  // Written by the game's own store, read back by the game's own store.
  UserDataTable game("Quillon", false);
  // Points the store in this process at the folder the tool gets through --data-dir; this has to
  // happen before SaveNow writes.
  engine::Paths::SetPersistentDataPath(saves);
  game.SetInt("COIN", 250);
  ASSERT_TRUE(game.SaveNow());

  ToolRun get = Tool("save get COIN" + at);
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.output, "250\n");
  // Each command is its own process, so the edits reach one another only through the file: COIN
  // goes from 250 to 900, then BEST_RECORD is added, listed over and removed.
  ASSERT_EQ(Tool("save set COIN 900" + at).exitCode, 0);
  ASSERT_EQ(Tool("save set BEST_RECORD 42" + at).exitCode, 0);
  // The list shows the number as a quoted string, although the game stored it with SetInt.
  EXPECT_NE(Tool("save list" + at).output.find(R"("COIN":"900")"), std::string::npos);
  ASSERT_EQ(Tool("save delete BEST_RECORD" + at).exitCode, 0);

  // A second store is needed because the first still holds 250 in memory; this one can know 900
  // only from disk.
  UserDataTable reread("Quillon", false);
  reread.Load();
  EXPECT_EQ(reread.GetInt("COIN"), 900);
  EXPECT_FALSE(reread.HasKey("BEST_RECORD"));
  EXPECT_TRUE(fs::exists(reread.BackupFilePath())) << "a write keeps the previous file as the backup";

  // Failures: one line, exit 1, and the save untouched.
  const auto before = engine::Resources::ReadFile(reread.SaveFilePath());
  // The damaged save gets a folder of its own, leaving the good save intact for the comparison
  // after the loop.
  const fs::path damaged = dir / "damaged";
  fs::create_directories(damaged);
  { std::ofstream(damaged / "UserData_Quillon.txt") << "garbage"; }
  struct Case {
    std::string args;
    int exitCode;
    const char* says;
  };
  // Exit 2 is again kept for a malformed command, such as get without a key. In the NAME case the
  // shell runs printf, which turns octal 377 into the byte 0xFF between a and b, a byte that UTF-8
  // text cannot contain.
  const Case cases[] = {
      {"save get NOPE" + at, 1, "no key NOPE"},
      {"save delete NOPE" + at, 1, "no key NOPE"},
      {"save get COIN --data-dir '" + (dir / "missing").string() + "'", 1, "no data folder"},
      {"save set COIN 1 --data-dir '" + (dir / "missing").string() + "'", 1, "no data folder"},
      {"save get COIN" + at + " --user Someone", 1, "no save file"},
      {"save get COIN --data-dir '" + damaged.string() + "'", 1, "does not decipher or parse"},
      {"save set COIN 1 --data-dir '" + damaged.string() + "'", 1, "does not decipher or parse"},
      {"save set 'two words' 1" + at, 1, "printable ASCII"},
      {"save set NAME \"$(printf 'a\\377b')\"" + at, 1, "the value is not UTF-8 text"},
      // A user ID becomes part of a file name: one that could climb out of the data folder is refused.
      {"save set COIN 1" + at + " --user /../../escape", 1, "not a user ID (holds a slash): '/../../escape'"},
      {"save get COIN" + at + " --user ../Quillon", 1, "not a user ID (holds a slash)"},
      {"save" + at, 2, "save wants list, get KEY, set KEY VALUE or delete KEY (skyrung-data --help lists the commands)"},
      {"save get" + at, 2, "--help"},
      {"save frob COIN" + at, 2, "--help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  EXPECT_EQ(engine::Resources::ReadFile(reread.SaveFilePath()), before);
  // The write once made the folder "UserData_" and climbed out through it.
  EXPECT_FALSE(fs::exists(saves / "UserData_"));
  // Placed into the file name, the ID would give saves/UserData_/../../escape.txt, which resolves
  // to escape.txt beside the saves folder, hence parent_path.
  EXPECT_FALSE(fs::exists(saves.parent_path() / "escape.txt")) << "nothing is written outside the data folder";
  EXPECT_FALSE(fs::exists(dir / "missing")) << "a missing data folder is not created";
  // \"garbage\" is 7 bytes long; a file that had vanished would count as 0.
  EXPECT_EQ(engine::Resources::ReadFile(damaged / "UserData_Quillon.txt").value_or(std::vector<uint8_t>{}).size(), 7u)
      << "an unreadable save is never replaced";
}

TEST_F(DataToolTest, WithoutADataFolderGivenTheSaveIsInTheGamesOwnFolder) {
  const fs::path xdg = dir / "xdg";
  fs::create_directories(xdg);
  // env -u drops a data folder set in the caller's environment, which could otherwise decide the
  // location, and XDG_DATA_HOME sends the write into the test folder instead of the user's real
  // save. The trailing space separates this prefix from the command.
  ToolRun run = Tool("save set COIN 5", "env -u SKYRUNG_DATA_DIR XDG_DATA_HOME='" + xdg.string() + "' ");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(xdg / "skyrung" / "UserData_Quillon.txt")) << "the folder the game itself reads";
}

// The tool reads what the game would load: with the main file missing or unreadable the game plays its
// backup, so the tool shows the backup too and says so; a change made then starts from the backup.
TEST_F(DataToolTest, SaveCommandsFollowTheGamesFallbackToTheBackup) {
  const fs::path saves = dir / "saves";
  fs::create_directories(saves);
  const std::string at = " --data-dir '" + saves.string() + "'";
  // Two writes are needed to get a backup with known content: the second one keeps the first as
  // .bak, so the backup has COIN 300 and no BEST_RECORD.
  ASSERT_EQ(Tool("save set COIN 300" + at).exitCode, 0);
  ASSERT_EQ(Tool("save set BEST_RECORD 12" + at).exitCode, 0);
  const fs::path main = saves / "UserData_Quillon.txt";
  const fs::path backup = saves / "UserData_Quillon.txt.bak";
  struct Case {
    const char* name;
    void (*leave)(const fs::path& main);
    const char* says;
  };
  // The directory case also creates a child, so the main path is a non-empty directory that a
  // plain remove could not clear.
  const Case cases[] = {
      {"missing", [](const fs::path& m) { fs::remove(m); }, " is missing; read its backup "},
      {"damaged", [](const fs::path& m) { std::ofstream(m, std::ios::trunc) << "garbage"; }, " cannot be read ("},
      {"a directory", [](const fs::path& m) { fs::create_directories(m / "inside"); }, " cannot be read (is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous round left, be it a file or a directory tree, so each case starts
    // from the backup alone.
    fs::remove_all(main);
    c.leave(main);
    ToolRun get = Tool("save get COIN" + at);
    // Falling back still counts as success. The output then holds a notice naming both files as
    // well as the value, so the checks search it instead of comparing it whole.
    EXPECT_EQ(get.exitCode, 0) << get.output;
    EXPECT_NE(get.output.find(main.string() + c.says), std::string::npos) << get.output;
    EXPECT_NE(get.output.find(backup.string()), std::string::npos) << get.output;
    EXPECT_NE(get.output.find("300\n"), std::string::npos) << get.output;
    EXPECT_NE(Tool("save get BEST_RECORD" + at).exitCode, 0) << "the backup is the save before the last";
  }

  // Missing main file: a change starts from the backup, so nothing the backup holds is lost.
  fs::remove_all(main);
  ASSERT_EQ(Tool("save set GIFT_OPEN_COUNT 2" + at).exitCode, 0);
  engine::Paths::SetPersistentDataPath(saves);
  UserDataTable store("Quillon", false);
  store.Load();
  // 300 can only have come from the backup, since the command itself set nothing but
  // GIFT_OPEN_COUNT.
  EXPECT_EQ(store.GetInt("COIN"), 300);
  EXPECT_EQ(store.GetInt("GIFT_OPEN_COUNT"), 2);

  // A main file that is there but unreadable is never replaced, backup or not.
  std::ofstream(main, std::ios::trunc) << "garbage";
  // Reading and writing differ here: get falls back to the backup when the main file is damaged,
  // while set refuses with exit 1.
  ToolRun set = Tool("save set COIN 1" + at);
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.output.find("cannot read " + main.string()), std::string::npos) << set.output;
  EXPECT_EQ(engine::Resources::ReadFile(main).value_or(std::vector<uint8_t>{}).size(), 7u);
}
