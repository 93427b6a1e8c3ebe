// What a game registers with the engine at start-up: layer names, the sorting order, its name for
// folders, and how the engine reports the system locale it maps to a language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/backend.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/layers.h"
#include "support_engine/shell.h"

using namespace engine;
namespace fs = std::filesystem;

// The layer table is shared by the whole process, so slot 20 is given a name, renamed and finally
// cleared again within this test.
TEST(LayerNames, TheEngineNamesOnlyItsOwnSlotsAndAGameNamesTheRest) {
  EXPECT_EQ(Layers::NameToLayer("Default"), Layers::Default);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::IgnoreRaycast);
  EXPECT_EQ(Layers::NameToLayer("UI"), Layers::UI);
  EXPECT_EQ(Layers::LayerToName(20), "");
  EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed slots are not found by the empty name";

  LogCapture log;
  ASSERT_TRUE(Layers::SetName(20, "Ladder"));
  // Kept as a view on purpose and read again after the rename, when it must still point at
  // readable text.
  std::string_view first = Layers::LayerToName(20);
  EXPECT_EQ(Layers::NameToLayer("Ladder"), 20);

  EXPECT_FALSE(Layers::SetName(21, "Ladder")) << "two layers of one name would make lookups ambiguous";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Layers] name already taken by layer 20 : Ladder"));
  EXPECT_EQ(Layers::LayerToName(21), "");
  // The two values just outside the valid range, which runs from 0 to Count - 1.
  for (int bad : {-1, Layers::Count}) {
    EXPECT_FALSE(Layers::SetName(bad, "Rope"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Layers] no such layer : " + std::to_string(bad)));
  }
  EXPECT_EQ(Layers::NameToLayer("Rope"), -1);

  ASSERT_TRUE(Layers::SetName(20, "Rope"));
  EXPECT_EQ(first, "Ladder") << "a name handed out before a rename stays readable";
  EXPECT_EQ(Layers::NameToLayer("Ladder"), -1);
  // An empty name frees the slot, and the lookup by its former name then fails.
  ASSERT_TRUE(Layers::SetName(20, ""));
  EXPECT_EQ(Layers::NameToLayer("Rope"), -1);
}

TEST(SortingLayerOrder, AGameDefinesTheOrderAndDefaultIsAlwaysThere) {
  // The order is process-wide. It is copied into owned strings here so that the end of the test
  // can put it back.
  std::vector<std::string> before;
  for (int i = 0; i < SortingLayers::count(); ++i) before.emplace_back(SortingLayers::NameOf(i));
  std::string_view heldName = SortingLayers::NameOf(0);

  struct Case {
    std::vector<std::string_view> defined;
    std::vector<std::string_view> order;
  };
  // Each case pairs the names passed in with the order expected, back to front. In the third, the
  // repeated Sky and the empty name are dropped, leaving Sky, UI, Default. In the last, defining
  // nothing still leaves Default.
  const Case cases[] = {
      {{"Sky", "Default", "Hills", "UI"}, {"Sky", "Default", "Hills", "UI"}},
      {{"Sky", "UI"}, {"Default", "Sky", "UI"}},  // left out: kept, at the back
      {{"Sky", "Sky", "", "UI", "Default"}, {"Sky", "UI", "Default"}},
      {{}, {"Default"}},
  };
  for (const Case& c : cases) {
    SortingLayers::Define(c.defined);
    std::vector<std::string_view> order;
    for (int i = 0; i < SortingLayers::count(); ++i) order.push_back(SortingLayers::NameOf(i));
    EXPECT_EQ(order, c.order);
  }

  SortingLayers::Define({"Sky", "Default"});
  LogCapture log;
  // Sky has id 0 and Default id 1, so the unknown name is appended as id 2. The lookup therefore
  // changes the table, and id 3 is still unused.
  EXPECT_EQ(SortingLayers::IdOf("Clouds"), 2) << "an unknown name goes in front";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SortingLayers] new sorting layer in front : Clouds"));
  EXPECT_EQ(SortingLayers::NameOf(3), "");
  SortingLayers::Define({"Sky", "Default"});
  // A repeated Define with the same list does not reset the table, otherwise Clouds would have to
  // be added anew.
  EXPECT_EQ(SortingLayers::IdOf("Clouds"), 2) << "the same order defined again keeps what was added since";

  // These views point into the strings of before, which has to stay alive through the call to
  // Define.
  std::vector<std::string_view> restore(before.begin(), before.end());
  SortingLayers::Define(restore);
  EXPECT_FALSE(heldName.empty()) << "names handed out survive every redefinition";
}

TEST(SystemLocale, ReportedAsLanguageAndRegionWithoutEncoding) {
  // The encoding after the dot and the modifier after the @ are cut off, and a hyphen becomes an
  // underscore. C and POSIX name no language and give an empty result, with or without an
  // encoding.
  const std::pair<const char*, const char*> cases[] = {
      {"ja_JP.UTF-8", "ja_JP"}, {"ru-RU", "ru_RU"}, {"sr_RS@latin", "sr_RS"}, {"ko", "ko"},
      {"C", ""},                {"C.UTF-8", ""},    {"POSIX", ""},            {"", ""},
  };
  for (auto [system, reported] : cases) EXPECT_EQ(NormalizeLocale(system), reported) << system;
  EXPECT_EQ(Application::systemLocale(), "") << "no engine running, no locale";
}

// The application name picks the data folder and the variables that move it.
class ApplicationName : public ::testing::Test {
 protected:
  // Environment variables and the settings in Paths belong to the process, so the test starts from
  // a known state. An override left in the environment would otherwise decide the folder.
  void SetUp() override {
    previous_ = Paths::applicationName();
    // Copied into a string because the pointer from getenv may become invalid once the environment
    // changes.
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) xdg_ = xdg;
    Paths::SetPersistentDataPath({});
    ::unsetenv("TOWER_GAME_DATA_DIR");
  }
  void TearDown() override {
    ::unsetenv("TOWER_GAME_DATA_DIR");
    // An unset variable is not the same as an empty one, so it is removed again if it was not
    // there before.
    if (xdg_) ::setenv("XDG_DATA_HOME", xdg_->c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    Paths::SetApplicationName(previous_);
  }

  testsupport::TempFolder folder_{"engine-app-name"};
  std::string previous_;
  std::optional<std::string> xdg_;
};

TEST_F(ApplicationName, NamesTheDataFolderAndItsVariable) {
  // The name decides both the last folder of the path and the variable, where tower-game becomes
  // TOWER_GAME in front of _DATA_DIR.
  Paths::SetApplicationName("tower-game");
  ::setenv("XDG_DATA_HOME", (folder_.path() / "xdg").c_str(), 1);
  EXPECT_EQ(Paths::PersistentDataPath(), folder_.path() / "xdg" / "tower-game");
  EXPECT_TRUE(fs::is_directory(folder_.path() / "xdg" / "tower-game")) << "created on first use";

  ::setenv("TOWER_GAME_DATA_DIR", (folder_.path() / "moved").c_str(), 1);
  EXPECT_EQ(Paths::PersistentDataPath(), folder_.path() / "moved") << "its variable wins over XDG";
}

TEST_F(ApplicationName, ANameThatIsNoFolderNameIsRefused) {
  Paths::SetApplicationName("tower-game");
  LogCapture log;
  // An empty name, a name with a separator and the two relative folder names would each lead to
  // some other folder than a child of the data root.
  for (const char* bad : {"", "a/b", ".", ".."}) {
    Paths::SetApplicationName(bad);
    EXPECT_EQ(Paths::applicationName(), "tower-game") << '"' << bad << '"';
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Paths] not a folder name, keeping \"tower-game\" : a/b"));
}
