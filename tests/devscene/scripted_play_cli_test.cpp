// The game binary's scripted play, run from outside as anyone would: on the development scene a script
// of gestures climbs, hops and drops the character, the report says where it ended, the same run twice
// reports the same bytes, and a bad command line is refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support_engine/shell.h"

namespace {

namespace fs = std::filesystem;

// What one run of the binary left behind. The report stays null when no report was read, and is a
// discarded value when its text is not valid JSON, so is_object() is false either way.
struct Outcome {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::string reportText;
  nlohmann::json report;
};

// Reads in binary so that reports can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wraps a string as one shell word. A single quote cannot appear inside single quotes, so each one
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the game binary with `arguments`; the report goes to a fresh file unless `reportPath` is given.
Outcome Play(const std::string& arguments, const std::string& reportPath = "") {
  testsupport::TempFolder folder("skyrung-play");
  fs::create_directories(folder.path());
  const fs::path report = reportPath.empty() ? folder.path() / "report.json" : fs::path(reportPath);
  const fs::path out = folder.path() / "out", err = folder.path() / "err";
  // The arguments are pasted in unquoted so the shell splits them; values with spaces or
  // semicolons, such as scripts, must come already quoted. The redirections send the two streams
  // to separate files, which lets tests check each by itself.
  const std::string command = "{ " + Quoted(SKYRUNG_GAME_BINARY) + " " + arguments + " --report " +
                              Quoted(report.string()) + " >" + Quoted(out.string()) + " 2>" +
                              Quoted(err.string()) + "; }";
  Outcome o;
  std::string ignored;
  o.status = testsupport::RunShell(command, ignored);
  o.out = ReadAll(out);
  o.err = ReadAll(err);
  // A report at a path given by the caller is not read back; that caller looks at the file itself.
  if (reportPath.empty() && fs::exists(report)) {
    o.reportText = ReadAll(report);
    // The false turns off exceptions, so a broken report shows up as a failed check with its text,
    // not as an exception out of the helper.
    o.report = nlohmann::json::parse(o.reportText, nullptr, false);
  }
  return o;
}

Outcome PlayDev(const std::string& script, double seconds) {
  return Play("--scene Dev --headless --seconds " + std::to_string(seconds) + " --input " + Quoted(script));
}

}  // namespace

TEST(ScriptedPlay, ReportDescribesTheRun) {
  Outcome o = PlayDev("", 1);
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(o.report.is_object()) << o.reportText;
  EXPECT_EQ(o.report["scene"], "Dev");
  // A run advances 30 frames for each second.
  EXPECT_EQ(o.report["frames"], 30);
  EXPECT_DOUBLE_EQ(o.report["seconds"].get<double>(), 1.0);
  const nlohmann::json& p = o.report["player"];
  ASSERT_TRUE(p.is_object()) << o.reportText;
  EXPECT_EQ(p["floor"], 1);
  EXPECT_EQ(p["state"], "Idle");
  EXPECT_EQ(p["alive"], true);
  EXPECT_NEAR(p["x"].get<double>(), 0, 0.01);
  // The ground floor is at -4 and a standing player's position is 0.346 above it, so y is -3.654.
  EXPECT_NEAR(p["y"].get<double>(), -4 + 0.346, 0.02);
  EXPECT_EQ(p["coins_picked"], 0);
}

TEST(ScriptedPlay, MovesEndOnTheRightFloor) {
  struct Case {
    const char* name;
    const char* script;
    double seconds;
    int floor;
  };
  // Floors count from 1, the ground. Each run goes on for at least 1.8 s after the last gesture so
  // the player is Idle again when the report is written.
  const Case cases[] = {
      {"one tap climbs one floor", "0.5 tap", 2.5, 2},
      {"three taps climb three floors", "0.5 tap; 1.5 tap; 2.5 tap", 4.5, 4},
      {"a held press crouches, its release jumps", "0.5 press; 1.2 release", 3, 2},
      {"a drop from the third floor lands on the second", "0.5 tap; 1.5 tap; 2.5 down", 4.5, 2},
  };
  for (const Case& c : cases) {
    Outcome o = PlayDev(c.script, c.seconds);
    ASSERT_EQ(o.status, 0) << c.name << ": " << o.err;
    const nlohmann::json& p = o.report["player"];
    EXPECT_EQ(p["floor"], c.floor) << c.name << "\n" << o.reportText;
    EXPECT_EQ(p["state"], "Idle") << c.name;
    EXPECT_EQ(p["alive"], true) << c.name;
    EXPECT_NEAR(p["x"].get<double>(), 0, 0.05) << c.name << ": straight up and down stays on the centre line";
    // For example, floor 4 gives -4 + 6 + 0.346 = 2.346.
    EXPECT_NEAR(p["y"].get<double>(), -4 + 2 * (c.floor - 1) + 0.346, 0.02) << c.name;
  }
}

TEST(ScriptedPlay, AHopMovesSidewaysOnTheSameFloor) {
  for (const char* side : {"left", "right"}) {
    Outcome o = PlayDev(std::string("0.5 ") + side, 2);
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json& p = o.report["player"];
    EXPECT_EQ(p["floor"], 1) << side << "\n" << o.reportText;
    EXPECT_EQ(p["state"], "Idle") << side;
    const double x = p["x"].get<double>();
    // The distance is checked apart from the direction, so a small drift to the correct side does
    // not pass as a hop.
    EXPECT_GT(std::abs(x), 1.0) << side;
    EXPECT_EQ(x > 0, std::string(side) == "right") << side;
  }
}

// The script mixes climbs, hops to both sides and a drop, so any of them that varied from run to
// run would show in the report.
TEST(ScriptedPlay, TheSameRunReportsTheSameBytes) {
  const std::string script = "0.3 tap; 1.2 right; 2 tap; 3 left; 4 tap; 5 down";
  Outcome first = PlayDev(script, 7);
  Outcome second = PlayDev(script, 7);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  // Two missing reports would also compare equal, so an empty one must fail first.
  ASSERT_FALSE(first.reportText.empty());
  EXPECT_EQ(first.reportText, second.reportText);
}

TEST(ScriptedPlay, ReportToStandardOutput) {
  testsupport::TempFolder folder("skyrung-play");
  std::string output;
  // Calls the shell directly because Play adds a --report of its own. Standard error is thrown
  // away so that only the report can reach the parser.
  const int status = testsupport::RunShell(
      Quoted(SKYRUNG_GAME_BINARY) + " --scene Dev --headless --seconds 0.5 --report - 2>/dev/null", output);
  ASSERT_EQ(status, 0) << output;
  nlohmann::json report = nlohmann::json::parse(output, nullptr, false);
  ASSERT_TRUE(report.is_object()) << output;
  EXPECT_EQ(report["frames"], 15);
}

TEST(ScriptedPlay, BadCommandLinesAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* arguments;
    const char* reason;
  };
  // Each reason is a fragment of the expected message. The rows cover bad scripts, a gesture later
  // than the end of the run, an unknown scene, bad or absent numbers, and --input without
  // --headless.
  const Case cases[] = {
      {"--scene Dev --headless --seconds 2 --input '1 jump'", "unknown action"},
      {"--scene Dev --headless --seconds 2 --input '-1 tap'", "negative time"},
      {"--scene Dev --headless --seconds 2 --input 'soon tap'", "not a number"},
      {"--scene Dev --headless --seconds 2 --input '1 tap 2 tap'", "want TIME ACTION"},
      {"--scene Dev --headless --seconds 2 --input '1 tap; 1.05 tap'", "has ended"},
      {"--scene Dev --headless --seconds 1 --input '3 tap'", "give it more time"},
      {"--scene NoSuchScene --headless --seconds 2", "unknown scene"},
      {"--scene Dev --headless --seconds abc", "--seconds"},
      {"--scene Dev --headless --seconds -3", "--seconds"},
      {"--scene Dev --headless", "--seconds"},
      {"--scene Dev --headless --seconds 2 --seed x", "--seed"},
      {"--scene Dev --input '1 tap'", "--input"},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder folder("skyrung-play");
    // The folder must exist, or a report could be absent merely because there was nowhere to write
    // it.
    fs::create_directories(folder.path());
    const fs::path report = folder.path() / "report.json";
    Outcome o = Play(c.arguments, report.string());
    // A refusal has one fixed form: exit status 2, exactly one line on standard error, nothing on
    // standard output and no report file.
    EXPECT_EQ(o.status, 2) << c.arguments;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.arguments << " said: " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.arguments << " said: " << o.err;
    EXPECT_TRUE(o.out.empty()) << c.arguments;
    EXPECT_FALSE(fs::exists(report)) << c.arguments << ": nothing may run, nothing may be written";
  }
}

TEST(ScriptedPlay, AnUnwritableReportPathIsRefusedBeforeAnythingRuns) {
  testsupport::TempFolder folder("skyrung-play");
  // The parent folders are deliberately not created, so the path cannot be opened for writing
  // although the rest of the command line is valid.
  const std::string missing = (folder.path() / "no" / "such" / "folder" / "report.json").string();
  Outcome o = Play("--scene Dev --headless --seconds 2", missing);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("cannot write the report"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}
