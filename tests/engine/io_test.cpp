/*
 * Checks preferences, text encoding, resource lookup and crash-proof file writing against real
 * files on disk. All tests but the encoding one create a Harness and plant files in its data
 * folder, then call the static functions and look at both the answer and what is left in the
 * folder. Preferences and the resource root are state shared by the whole process, so a test
 * reloads the preferences to see the file's content and puts a changed root back when done.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <utility>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Preferences, RoundTripThroughTheFile) {
  Harness h;
  Preferences::SetInt("LANGUAGE", 2);
  // Quotes, a backslash and non-ASCII letters must survive the escaping in the file as well as the
  // reading back.
  Preferences::SetString("NAME", "펠코 \"quote\" \\ Привет");
  ASSERT_TRUE(Preferences::Save());
  // Without the reload the checks below could be answered from memory and would say nothing about
  // the file.
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("LANGUAGE"), 2);
  EXPECT_EQ(Preferences::GetString("NAME"), "펠코 \"quote\" \\ Привет");
  EXPECT_TRUE(Preferences::HasKey("LANGUAGE"));
  EXPECT_EQ(Preferences::GetInt("NAME", 7), 7) << "a text value read as int answers the default";
  Preferences::DeleteKey("LANGUAGE");
  EXPECT_FALSE(Preferences::HasKey("LANGUAGE"));
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("NAME"));
  EXPECT_FALSE(fs::exists(Preferences::FilePath().string() + ".tmp")) << "no temporary file left behind";
}

TEST(Preferences, MalformedFileIsKeptAsideAndReplacedByEmpty) {
  Harness h;
  {
    // The inner scope closes the stream, so the broken text is on disk before Reload reads it.
    std::ofstream out(Preferences::FilePath());
    out << "{ \"LANGUAGE\": 1, broken";
  }
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("LANGUAGE"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[Preferences] unreadable preferences file"));
  fs::path aside = Preferences::FilePath();
  // With no earlier copy in the folder the numbering starts at 1. The += appends to the file name,
  // where / would add a folder level.
  aside += ".corrupt-1";
  ASSERT_TRUE(fs::exists(aside)) << "the unreadable file is kept, not overwritten";
  Preferences::SetInt("A", 1);
  // Saving writes a new file under the original name; the copy set aside must still hold the
  // broken text afterwards.
  ASSERT_TRUE(Preferences::Save());
  std::ifstream kept(aside);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "{ \"LANGUAGE\": 1, broken");
}

TEST(TextEncoding, Utf16RoundTripsAndRejectsMalformedInput) {
  // The empty sample becomes a bare two-byte BOM, and the four-byte character of the last one
  // needs a surrogate pair in UTF-16.
  const std::string samples[] = {"", "plain", "한국어 テキスト Русский", "emoji \xF0\x9F\x8E\xAE"};
  for (const auto& s : samples) {
    auto bytes = text::Utf8ToUtf16LeBytes(s, true);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(text::Utf16BytesToUtf8(bytes.data(), bytes.size()), s);
    EXPECT_EQ(text::DecodeText(bytes), s);
  }
  // A lone surrogate and an odd trailing byte never read past the input.
  const uint8_t lone[] = {0xFF, 0xFE, 0x00, 0xD8, 0x41};
  // After the BOM comes 0xD800, a high surrogate without its partner, then half a unit. The result
  // is a single U+FFFD, so the odd byte adds nothing.
  EXPECT_EQ(text::Utf16BytesToUtf8(lone, sizeof lone), "\xEF\xBF\xBD");
  EXPECT_EQ(text::Utf16ToUtf8(text::Utf8ToUtf16("\xC3")), "\xEF\xBF\xBD") << "truncated UTF-8";
}

TEST(Resources, LoadsByPathWithoutExtensionAndStaysInsideTheFolder) {
  Harness h;
  fs::path root = h.dataFolder() / "res";
  fs::create_directories(root / "Strings" / "en");
  {
    std::ofstream out(root / "Strings" / "en" / "UI.txt", std::ios::binary);
    auto bytes = text::Utf8ToUtf16LeBytes("KEY=값", true);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Paths::SetResourceRoot(root);
  auto text = Resources::LoadText("Strings/en/UI");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "KEY=값");
  EXPECT_FALSE(Resources::LoadText("Strings/en/Missing").has_value());
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Resources] not found : Strings/en/Missing"));
  // The path leads out of the root and back to a file that exists, so the refusal comes from
  // leaving the folder and not from a missing file.
  EXPECT_FALSE(Resources::Resolve("../res/Strings/en/UI", {".txt"}).has_value());
  // The root is static and would otherwise still point into this harness's folder in later tests.
  Paths::SetResourceRoot({});
}

// Whatever sits under a file's name, reading it answers nothing with a reason: it never throws (a read error
// once ended the game) and never waits on a FIFO or a device.
TEST(Resources, ReadFileRefusesWhatIsNoReadableRegularFile) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a page's file system has no FIFOs or failing reads; its Node run sees the host's through a "
                  "layer of its own";
#endif
  Harness h;
  const fs::path dir = h.dataFolder();
  fs::create_directories(dir / "folder");
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directory_symlink(dir / "folder", dir / "link-to-folder");
  // The process's own memory at offset 0 is unmapped: a regular-looking file whose read fails with EIO.
  fs::create_symlink("/proc/self/mem", dir / "read-error");
  struct Case {
    const char* name;
    const char* why;
  };
  // Links are followed before judging: the link to a folder gives the same reason as the folder
  // itself.
  const Case cases[] = {
      {"folder", "is a directory"},
      {"fifo", "not a regular file"},
      {"link-to-folder", "is a directory"},
      {"read-error", "Input/output error"},
      {"absent", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Resources::ReadFile(dir / c.name, &why).has_value());
    EXPECT_EQ(why, c.why);
  }
  // The temporary stream closes at the end of the statement, so the bytes are written before the
  // read below.
  std::ofstream(dir / "plain") << "bytes";
  EXPECT_EQ(Resources::ReadFile(dir / "plain"), (std::vector<uint8_t>{'b', 'y', 't', 'e', 's'}));
}

// The temporary is made afresh: a symlink planted where a writer once put its one fixed temporary is
// never written through, and a writer that died leaves its temporary only until the file is read again.
TEST(Paths, AtomicWritesNeverFollowAPlantedNameAndStaleTemporariesGo) {
  Harness h;
  const fs::path dir = h.dataFolder();
  const fs::path target = dir / "preferences.json";
  std::ofstream(dir / "victim") << "keep";
  // The += works on a copy, so target keeps its name and the link becomes preferences.json.tmp.
  fs::create_symlink(dir / "victim", fs::path(target) += ".tmp");
  ASSERT_TRUE(Paths::WriteFileAtomically(target, "{}", 2));
  EXPECT_EQ(Resources::ReadFile(dir / "victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(Resources::ReadFile(target), (std::vector<uint8_t>{'{', '}'}));

#ifndef __EMSCRIPTEN__
  // A process that has ended, and this one, which is alive. (A page has no other processes.)
  const pid_t gone = ::fork();
  // _exit leaves the child without running the exit handlers or flushing the buffers it copied
  // from the test process.
  if (gone == 0) ::_exit(0);
  // Until it is waited for, the ended child is a zombie that still holds its process id.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // Temporaries are named after the target, the writer's process id and a number; the id tells a
  // dead writer's file from a living one's.
  const fs::path stale = target.string() + ".tmp-" + std::to_string(gone) + "-0";
  const fs::path live = target.string() + ".tmp-" + std::to_string(::getpid()) + "-999";
  for (const fs::path& p : {stale, live}) std::ofstream(p) << "half";
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("anything"));
  EXPECT_FALSE(fs::exists(stale));
  // symlink_status looks at the link itself; a plain exists would follow it and find the victim.
  EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(target) += ".tmp"))) << "the old fixed name is always stale";
  EXPECT_TRUE(fs::exists(live)) << "a living writer's temporary stays";
#endif
  // Clearing the stale name removes the link, not the file it points to.
  EXPECT_TRUE(fs::exists(dir / "victim"));
}

// The copies' counter once wrapped at 2^64 and wrote the next copy over ".corrupt-0".
TEST(Paths, KeepingAsideAfterTheLastNumberOverwritesNoCopy) {
  Harness h;
  const fs::path file = h.dataFolder() / "save.txt";
  const std::string last = std::to_string(std::numeric_limits<unsigned long>::max());
  std::ofstream(file.string() + ".corrupt-0") << "zero";
  std::ofstream(file.string() + ".corrupt-7") << "seven";
  std::ofstream(file.string() + ".corrupt-" + last) << "last";
  std::ofstream(file) << "newest";
  const fs::path aside = Paths::KeepAside(file);
  // No number follows the last one, so the copies are renumbered in order: 0 stays, 7 becomes 1,
  // the last becomes 2, and the newest file takes 3.
  EXPECT_EQ(aside, fs::path(file.string() + ".corrupt-3"));
  const std::pair<const char*, const char*> expected[] = {{"0", "zero"}, {"1", "seven"}, {"2", "last"}, {"3", "newest"}};
  for (const auto& [n, text] : expected) {
    SCOPED_TRACE(n);
    const auto bytes = Resources::ReadFile(file.string() + ".corrupt-" + n);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
  }
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt-" + last));
}
