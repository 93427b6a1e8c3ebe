// Every path the shipped tables name leads somewhere: templates are registered and build quietly, and
// sounds, sprites, strings, fonts and materials are files in the resource folder.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/tables/game_info_record.h"
#include "data/tables/game_info_table.h"
#include "data/tables/game_info_table_factory.h"
#include "engine/io/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "template_fixture.h"

namespace {

struct NamedPath {
  std::string where;  // "Map 2 Floor", for the failure message
  std::string path;
};

// Every asset-path field (as the table settings type them) of every record of every shipped table.
std::vector<NamedPath> TableAssetPaths() {
  std::vector<NamedPath> out;
  auto& factory = Oakhollow::GameInfoTableFactory::Instance();
  factory.Reset();
  factory.Initialize();
  for (const std::string& table : factory.TableNames()) {
    const Oakhollow::GameDataTableInfo* info = factory.TableInfo(table);
    Oakhollow::GameInfoTable* records = factory.CreateGameInfoTable(table, true);
    if (!info || !records) {
      ADD_FAILURE() << "table " << table << " does not load";
      continue;
    }
    for (const auto& field : info->FieldList()) {
      if (field.DataType != Oakhollow::eGameDataType::ResourceObject) continue;
      for (Oakhollow::GameInfoRecord* record : records->Records())
        out.push_back({table + " " + std::to_string(record->ID()) + " " + field.Name,
                       record->GetResourcePath(field.Name)});
    }
  }
  return out;
}

struct ResourceKind {
  std::string_view folder;
  std::initializer_list<std::string_view> extensions;
};

// The extensions each loader tries, in its order.
const ResourceKind kKinds[] = {
    {"Sounds/", {".wav", ".ogg"}},
    {"Sprites/", {".png"}},
    {"Strings/", {".txt", ""}},
    {"Fonts/", {".ttf", ".ttc", ".otf", ""}},
    {"Materials/", {".json"}},
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

using DataPathTest = TemplateTest;

TEST_F(DataPathTest, EveryTableTemplateIsRegisteredAndBuildsQuietly) {
  int templates = 0;
  for (const NamedPath& named : TableAssetPaths()) {
    if (!StartsWith(named.path, "Prefabs/")) continue;
    ++templates;
    EXPECT_TRUE(engine::Prefabs::Exists(named.path)) << named.where << ": " << named.path;
    harness.log().Clear();
    engine::GameObject* object = engine::Prefabs::Instantiate(named.path);
    EXPECT_NE(object, nullptr) << named.where << ": " << named.path;
    EXPECT_EQ(Complaints(), "") << named.where << ": " << named.path;
    if (object) engine::GameObject::Destroy(object);
  }
  EXPECT_GT(templates, 0) << "the tables name no template at all: the settings lost their asset-path types";
  harness.Step();
  EXPECT_EQ(Complaints(), "") << "a template complained once its objects ran";
}

TEST_F(DataPathTest, EveryOtherTablePathIsAFileOfItsKind) {
  int files = 0;
  for (const NamedPath& named : TableAssetPaths()) {
    if (StartsWith(named.path, "Prefabs/")) continue;
    ++files;
    const ResourceKind* kind = nullptr;
    for (const ResourceKind& k : kKinds)
      if (StartsWith(named.path, k.folder)) kind = &k;
    if (!kind) {
      ADD_FAILURE() << named.where << ": \"" << named.path << "\" is in no resource folder the game loads from";
      continue;
    }
    // A sprite may name a frame or an animation of its sheet.
    const std::string file = named.path.substr(0, named.path.find_first_of("#@"));
    EXPECT_TRUE(engine::Resources::Resolve(file, kind->extensions).has_value()) << named.where << ": " << named.path;
  }
  EXPECT_GT(files, 0) << "the tables name no sound or other file: the settings lost their asset-path types";
}
