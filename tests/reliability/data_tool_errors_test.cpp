// The data tool given bad paths: one line naming the real reason, exit code 1, nothing written anywhere
// it was not asked to write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/data_tool_run.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceDir() { return SKYRUNG_SOURCE_DIR; }

// gtest builds a new fixture object for each test, so a test may spoil its copy of the tables
// without touching the source tree or another test.
struct DataToolErrorsTest : ::testing::Test {
  engine::Harness h;
  fs::path dir;

  void SetUp() override {
    // A skip here returns from SetUp before dir is set, and gtest then leaves out the test body.
    if (!fs::exists(DataToolPath())) GTEST_SKIP() << "skyrung-data is not built next to the tests";
    dir = h.dataFolder() / "tables";
    // Without options, copy makes the target folder and takes the files directly in the source,
    // not its subfolders.
    fs::copy(SourceDir() / "tests/datatable/fixtures/GameInfoTable", dir);
  }
  ToolRun Tool(const std::string& args) const { return RunDataTool(args); }
  // The quotes keep a path with spaces together as one argument, so a name must not hold a single
  // quote itself.
  std::string P(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  std::string Settings() const { return " --settings " + P("table_setting.txt"); }
  // A file that cannot be read gives an empty vector, so only a comparison with non-empty bytes
  // proves that the file is there.
  std::vector<uint8_t> Bytes(const std::string& name) const {
    return engine::Resources::ReadFile(dir / name).value_or(std::vector<uint8_t>{});
  }
};

}  // namespace

TEST_F(DataToolErrorsTest, FileErrorsNameTheRealReasonInOneLine) {
  fs::create_directories(dir / "folder.txt");
  struct Case {
    std::string args;
    std::string says;
  };
  // An empty name appended to dir leaves a trailing slash, hence the "/:" in the first expected
  // text. Decipher is given a plain table and a folder as output, and must complain about the
  // table: the input is judged before the output path.
  const Case cases[] = {
      {"validate " + P("") + Settings(), "cannot read " + dir.string() + "/: is a directory"},
      {"validate " + P("folder.txt") + Settings(), ": is a directory"},
      {"canon " + P("folder.txt") + Settings(), ": is a directory"},
      {"encipher " + P("folder.txt") + " " + P("out.txt"), ": is a directory"},
      {"validate " + P("Nope.txt") + Settings(), ": no such file"},
      {"validate " + P("Stage.txt") + " --settings " + P("folder.txt"), ": is a directory"},
      {"encipher " + P("Stage.txt") + " " + P("no/such/out.txt"), "cannot write " + (dir / "no/such/out.txt").string() + ": no such folder"},
      {"decipher " + P("Stage.txt") + " " + P("folder.txt"), "does not decipher"},
      {"encipher " + P("Stage.txt") + " " + P("folder.txt"), "cannot write " + (dir / "folder.txt").string() + ": is a directory"},
      {"encipher " + P("Stage.txt") + " " + P("Stage.txt/out.txt"), "is not a folder"},
      // The folder exists but nothing can be created in it: the system's own reason.
      {"encipher " + P("Stage.txt") + " /proc/skyrung-out.txt", "cannot write /proc/skyrung-out.txt: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    // Exactly one newline rules out a second full line, such as a usage text after the reason.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  EXPECT_FALSE(fs::exists(dir / "no")) << "no folder is made for an output path";
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
  // Being still empty shows that no output or temporary file was put inside the folder named as
  // output.
  EXPECT_TRUE(fs::is_empty(dir / "folder.txt"));
}

// canon used to rewrite, and report as done, a table that validate rejects (the loader forgives a missing
// or unknown field); the two now judge alike.
TEST_F(DataToolErrorsTest, CanonRefusesWhatValidateRejects) {
  const std::string stage = engine::text::DecodeText(Bytes("Stage.txt"));
  struct Case {
    const char* name;
    std::string text;
  };
  std::string missing = stage;
  // Only the first such line goes, so a single entry is short of its field. If the fixture no
  // longer holds this exact line, find gives npos and erase throws, so the test cannot go on with
  // an unchanged table. The insert below fails in the same way.
  missing.erase(missing.find("\t\t\"Boss\" : \"False\"\n"), std::string("\t\t\"Boss\" : \"False\"\n").size());
  std::string unknown = stage;
  unknown.insert(unknown.find("\t\t\"Boss\""), "\t\t\"Extra\" : \"1\"\n");
  const Case cases[] = {{"a missing field", missing}, {"a field outside the schema", unknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / "bad");
    const std::vector<uint8_t> bytes = engine::text::Utf8ToUtf16LeBytes(c.text, true);
    {
      // The inner block closes the stream, so all bytes are in the file before the tool, a
      // separate process, reads it.
      std::ofstream out(dir / "bad/Stage.txt", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ToolRun validate = Tool("validate " + P("bad/Stage.txt") + Settings());
    ToolRun canon = Tool("canon " + P("bad/Stage.txt") + Settings());
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    EXPECT_EQ(canon.exitCode, 1) << canon.output;
    EXPECT_NE(canon.output.find("fails validation, left unchanged"), std::string::npos) << canon.output;
    EXPECT_EQ(std::count(canon.output.begin(), canon.output.end(), '\n'), 1) << canon.output;
    // Compared with the bytes written above, so even a rewrite that only changed the layout would
    // show.
    EXPECT_EQ(Bytes("bad/Stage.txt"), bytes);
  }
  // And what validate accepts, canon rewrites.
  EXPECT_EQ(Tool("validate " + P("Stage.txt") + Settings()).exitCode, 0);
  // Runs after validate because canon rewrites the file, and validate should judge the fixture as
  // it was copied.
  EXPECT_EQ(Tool("canon " + P("Stage.txt") + Settings()).exitCode, 0);
}

// An output that exists and is no regular file is refused, never replaced by one (as root, /dev/null
// itself would have become a file).
TEST_F(DataToolErrorsTest, OutputThatIsNoRegularFileIsRefused) {
  // Opening a fifo for writing normally blocks until a reader comes, so a tool that opened it
  // before checking its type would hang here instead of failing.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::ofstream(dir / "victim.txt") << "keep me";
  fs::create_symlink(dir / "victim.txt", dir / "link.txt");
  // Decipher needs input that really deciphers. With the plain table it would stop at "does not
  // decipher" and never reach the output check.
  const ToolRun enciphered = Tool("encipher " + P("Stage.txt") + " " + P("enc.txt"));
  ASSERT_EQ(enciphered.exitCode, 0) << enciphered.output;
  struct Case {
    std::string out;
    std::string says;
  };
  const Case cases[] = {
      {P("fifo"), "cannot write " + (dir / "fifo").string() + ": not a regular file"},
      {P("link.txt"), "cannot write " + (dir / "link.txt").string() + ": is a symbolic link, not a regular file"},
      {"/dev/null", "cannot write /dev/null: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    for (const std::string& command : {"decipher " + P("enc.txt"), "encipher " + P("Stage.txt")}) {
      const ToolRun run = Tool(command + " " + c.out);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
      EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
  }
  // Messages alone would not show a replaced target, so the types are read again. is_symlink looks
  // at the link itself where status would follow it, and the victim's seven bytes show that
  // nothing was written through the link.
  EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(Bytes("victim.txt"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

// A write that fails names the system's reason. The folder is read-only to the tool: as root, which may
// write anywhere, the tool runs as nobody.
TEST_F(DataToolErrorsTest, AFailedSaveWriteNamesTheSystemsReason) {
  const fs::path saves = h.dataFolder() / "read-only";
  fs::create_directories(saves);
  const std::string at = " --data-dir '" + saves.string() + "'";
  // This first save, made while the folder is still writable, leaves a file in place, so the
  // second run is an update of an existing save.
  ASSERT_EQ(Tool("save set COIN 5" + at).exitCode, 0);
  // The call replaces the mode with read and enter for everyone (0555). Others need both bits so
  // that the user with id 65534 can still reach the save. Without the write bit no entry can be
  // created, renamed or removed in the folder.
  fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Root passes over permission bits, so the write would succeed and the test would prove nothing.
  // The closing env accepts NAME=value words ahead of a program, which setpriv would take for the
  // program itself.
  const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups env " : "";
  const ToolRun run = RunDataTool("save set COIN 6" + at, asUser);
  // Write permission comes back before the checks, so the folder can be emptied afterwards
  // whatever they find.
  fs::permissions(saves, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("skyrung-data: cannot write " + (saves / "UserData_Quillon.txt").string() +
                            ": Permission denied"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}
