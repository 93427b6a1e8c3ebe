/*
 * Checks the committed sprite sheets: each sidecar JSON must describe frames inside its PNG, the
 * frames and animations listed here must exist, and sizes, pixels and the engine's loader must
 * agree with the sidecars. Sidecar and ReadPngHeader feed SidecarFaults, which returns fault texts
 * instead of asserting, so one test can run it on the real files and another on planted faults.
 * Pixels decodes a sheet where alpha or colour matters. The tests stop at a missing sidecar,
 * because the code after it dereferences the result.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content_sprites/sprite_files.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace sprites_test;

namespace {

// There are two ways to fail: no value when the file cannot be opened, and a discarded json value
// when its text does not parse. Callers that want a clear message test for both.
std::optional<json> Sidecar(const std::string& sheet) {
  std::ifstream in(SpritesFolder() / (sheet + ".json"));
  if (!in) return std::nullopt;
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// A null value is not an integer, so a missing key looked up with a null default fails here too.
bool IsCount(const json& v) { return v.is_number_integer() && v.get<long long>() >= 0; }

// Everything wrong with one sidecar against its PNG, one line per fault.
std::vector<std::string> SidecarFaults(const json& doc, const PngHeader& png) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) { faults.push_back(what); };
  if (!doc.is_object()) return {"not a JSON object"};
  // A missing scale reads as 0 and is reported like a wrong one.
  if (doc.value("pixelsPerUnit", 0) != 25) fault("pixelsPerUnit is not 25");
  const auto frames = doc.find("frames");
  // Returns at once, since both the frame loop and the animation checks below need a frames object
  // to look into.
  if (frames == doc.end() || !frames->is_object() || frames->empty()) return {"no frames"};
  for (const auto& [name, f] : frames->items()) {
    const std::string at = "frame '" + name + "': ";
    if (!f.is_object()) {
      fault(at + "not an object");
      continue;
    }
    // Must come before the plain f["x"] lookups below: on a const json, operator[] may not be used
    // with a missing key, while value() hands back null.
    if (!IsCount(f.value("x", json())) || !IsCount(f.value("y", json())) || !IsCount(f.value("w", json())) ||
        !IsCount(f.value("h", json()))) {
      fault(at + "x, y, w, h must be non-negative integers");
      continue;
    }
    const int x = f["x"], y = f["y"], w = f["w"], h = f["h"];
    if (w == 0 || h == 0) fault(at + "empty");
    // Touching the edge is allowed. In a 32-pixel-wide PNG a 16-pixel frame fits at x = 16, since
    // 16 + 16 = 32, but not at x = 17.
    if (x + w > png.width || y + h > png.height) fault(at + "reaches outside the PNG");
    const json pivot = f.value("pivot", json());
    if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number())
      fault(at + "pivot must be two numbers");
    // The border is optional. The tests are chained so that its numbers are read only once it is
    // known to hold four counts. Entries 0 and 2 share the width, 1 and 3 the height; slices that
    // use up the whole frame still pass.
    if (f.contains("border")) {
      const json& b = f["border"];
      if (!b.is_array() || b.size() != 4 || !std::all_of(b.begin(), b.end(), IsCount))
        fault(at + "border must be four non-negative integers");
      else if (b[0].get<int>() + b[2].get<int>() > w || b[1].get<int>() + b[3].get<int>() > h)
        fault(at + "border slices overlap");
      else if (b[1] != b[3])
        fault(at + "border top and bottom differ, so the two vertical orders would slice differently");
    }
  }
  if (doc.contains("animations") && !doc["animations"].is_object()) faults.push_back("animations is not an object");
  // Animations are optional as well, so a sheet that only has frames passes without them.
  if (doc.contains("animations") && doc["animations"].is_object()) {
    for (const auto& [name, a] : doc["animations"].items()) {
      const std::string at = "animation '" + name + "': ";
      if (!a.is_object()) {
        fault(at + "not an object");
        continue;
      }
      const json list = a.value("frames", json());
      if (!list.is_array() || list.empty()) {
        fault(at + "no frames");
        continue;
      }
      // The type is tested first because get<std::string>() throws on a value that is not a
      // string. One fault is added for each bad entry, so a list can yield several.
      for (const auto& fname : list)
        if (!fname.is_string() || !frames->contains(fname.get<std::string>())) fault(at + "names a missing frame");
      // A missing fps reads as null and fails is_number, so the a["fps"] lookup after it is never
      // reached without the key.
      if (!a.value("fps", json()).is_number() || a["fps"].get<double>() <= 0) fault(at + "fps must be positive");
      if (!a.value("loop", json()).is_boolean()) fault(at + "loop must be true or false");
      // Events map a frame index, written as a string key, to an event name. An animation without
      // events gets an empty object and skips the loop.
      const json events = a.value("events", json::object());
      for (const auto& [index, event] : events.items()) {
        // atoi gives 0 for text that is no number, so the index is turned back into a string and
        // compared: "x" becomes "0" and "01" becomes "1", and both are refused. With two frames,
        // "1" is the last index accepted.
        const int i = std::atoi(index.c_str());
        if (std::to_string(i) != index || i < 0 || i >= static_cast<int>(list.size()) || !event.is_string())
          fault(at + "event '" + index + "' is not a frame index with a name");
      }
    }
  }
  return faults;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// One RGBA pixel of a decoded sheet.
struct Pixels {
  // Owned by this object and freed in the destructor. It can be null, so tests assert on it before
  // they call at().
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& sheet)
      : s(engine::LoadImageRgba((SpritesFolder() / (sheet + ".png")).string())) {}
  ~Pixels() {
    if (s) SDL_FreeSurface(s);
  }
  // Copying is off because two owners would free the same surface twice.
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  const uint8_t* at(int x, int y) const {
    // Rows are pitch bytes apart, which can be more than width * 4, so the row offset must use
    // pitch. The result points at four bytes, with alpha at index 3. Neither the coordinates nor
    // the surface are checked.
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  }
};

// The document must have a frames object. A name that is not in it comes back as null, and
// converting a field of that to int throws and fails the test.
json Frame(const json& doc, const std::string& name) { return doc["frames"].value(name, json()); }

}  // namespace

TEST(SpriteSheets, EverySidecarIsWellFormedAndItsFramesLieInsideThePng) {
  const std::vector<std::string> files = SheetFilesUnder(SpritesFolder());
  ASSERT_FALSE(files.empty()) << "no sheets under " << SpritesFolder();
  // Gathered before the main loop because the list is sorted: "Pig.json" comes before "Pig.png",
  // so a sidecar is visited before its picture.
  std::set<std::string> pngs;
  for (const std::string& rel : files)
    if (rel.ends_with(".png")) pngs.insert(rel.substr(0, rel.size() - 4));
  for (const std::string& rel : files) {
    const std::string sheet = rel.substr(0, rel.rfind('.'));
    SCOPED_TRACE(rel);
    if (rel.ends_with(".json")) {
      EXPECT_TRUE(pngs.count(sheet)) << "a sidecar without its PNG";
      continue;
    }
    const auto png = ReadPngHeader(SpritesFolder() / rel);
    // An assertion rather than an expectation, since the header is dereferenced on the next line.
    // It ends the test at the first bad file.
    ASSERT_TRUE(png) << "not a PNG";
    EXPECT_EQ(png->bitDepth, 8);
    EXPECT_EQ(png->colourType, 6) << "sheets are RGBA";
    if (!fs::exists(SpritesFolder() / (sheet + ".json"))) continue;  // a whole-image sprite
    const auto doc = Sidecar(sheet);
    ASSERT_TRUE(doc && !doc->is_discarded()) << "the sidecar is not valid JSON";
    const auto faults = SidecarFaults(*doc, *png);
    EXPECT_TRUE(faults.empty()) << Join(faults);
  }
}

// The checker itself, on sidecars with one planted fault each.
TEST(SpriteSheets, SidecarCheckCatchesEachKindOfFault) {
  // Two 16x16 frames side by side fill this 32x16 header exactly, so moving frame b by one pixel
  // is enough to push it outside.
  const PngHeader png{32, 16, 8, 6};
  const json good = json::parse(R"({"pixelsPerUnit": 25,
    "frames": {"a": {"x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.0], "border": [4, 4, 4, 4]},
               "b": {"x": 16, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.5]}},
    "animations": {"hop": {"frames": ["a", "b"], "fps": 10, "loop": true, "events": {"1": "OnLand"}}}})");
  // The unchanged document has to pass first; otherwise a fault reported below could come from it
  // and not from the plant.
  ASSERT_TRUE(SidecarFaults(good, png).empty()) << Join(SidecarFaults(good, png));
  // Each entry is a label and an edit. The values aim at a single rule: {9, 4, 8, 4} needs 9 + 8 =
  // 17 of 16 pixels across, while {4, 2, 4, 6} fits with 2 + 6 = 8 and is caught only for being
  // uneven.
  const std::vector<std::pair<std::string, std::function<void(json&)>>> plants = {
      {"outside the PNG", [](json& d) { d["frames"]["b"]["x"] = 17; }},
      {"negative", [](json& d) { d["frames"]["a"]["y"] = -1; }},
      {"no pivot", [](json& d) { d["frames"]["a"].erase("pivot"); }},
      {"overlapping slices", [](json& d) { d["frames"]["a"]["border"] = {9, 4, 8, 4}; }},
      {"uneven slices", [](json& d) { d["frames"]["a"]["border"] = {4, 2, 4, 6}; }},
      {"missing frame", [](json& d) { d["animations"]["hop"]["frames"].push_back("c"); }},
      {"zero fps", [](json& d) { d["animations"]["hop"]["fps"] = 0; }},
      {"event past the end", [](json& d) { d["animations"]["hop"]["events"]["2"] = "OnJump"; }},
      {"other scale", [](json& d) { d["pixelsPerUnit"] = 16; }},
      {"frame not an object", [](json& d) { d["frames"]["b"] = 3; }},
      {"animation not an object", [](json& d) { d["animations"]["hop"] = "a"; }},
  };
  for (const auto& [what, plant] : plants) {
    // A fresh copy each time keeps earlier plants from adding up.
    json doc = good;
    plant(doc);
    EXPECT_FALSE(SidecarFaults(doc, png).empty()) << "not caught: " << what;
  }
}

// The names the prefabs, screens and the character table ask for.
TEST(SpriteSheets, EveryNameTheGameAsksForIsThere) {
  // Both maps go from a sheet to the names it must contain. They are filled first and checked by
  // the two loops below, so a new name only needs adding here.
  std::map<std::string, std::vector<std::string>> frames, animations;
  for (const char* c : {"Pelko", "BlackGirl", "Black", "WhiteGirl", "White", "Hitter", "Pierrot", "Cowboy", "Dracula",
                        "Indian", "Knight", "Mummy", "Nacho", "Ninja", "Pig", "Thai", "Viking", "Zombie", "Eskimo",
                        "Skull"})
    frames[std::string("Characters/") + c] = {"stand", "crouch", "air"};
  // Has to follow the loop, which assigns the whole list and would wipe out an earlier addition.
  frames["Characters/Hitter"].push_back("bat");
  // Keys are matched with their case, so the spelling Black_Gray must stay as it is in the
  // sidecar, unlike its _GRAY neighbours.
  frames["UI/Portraits"] = {"Pelko",       "BlackGirl", "BlackGirl_GRAY", "Black",       "Black_Gray",   "WhiteGirl",
                            "WhiteGirl_GRAY", "White",  "White_GRAY",     "Hitter",      "Hitter_GRAY",  "Pierrot",
                            "Pierrot_GRAY",   "Cow",    "Cow_GRAY",       "Qura",        "Qura_GRAY",    "Indiworm",
                            "Indiworm_GRAY",  "Armor",  "Armor_GRAY",     "Mummy",       "Mummy_GRAY",   "Sancho",
                            "Sancho_GRAY",    "Shinobi", "Shinobi_GRAY",  "Pig",         "Pig_GRAY",     "Thai",
                            "Thai_GRAY",      "Viking", "Viking_GRAY",    "Zombie",      "Zombie_GRAY",  "Eskimo",
                            "Eskimo_GRAY",    "Skullky", "Skullky_GRAY"};
  for (const char* t : {"Underground", "Castle", "Desert", "Pyramid", "Roof", "Skeleton", "Snow", "Baseball"}) {
    frames[std::string("Maps/") + t] = {"floor", "smallfloor", "doublesmallfloor", "block1", "block2", "block3",
                                        "stone", "piece1", "missile0"};
    animations[std::string("Maps/") + t] = {"block", "fly"};
  }
  frames["Backgrounds/Background_default"] = frames["Backgrounds/Background_stone"] = {"tile0", "tile1", "tile2"};
  animations["UI/GuideFinger"] = {"wait", "touch", "holdtouch", "moveleft", "movedown"};
  animations["Effects/Dust"] = {"dust", "dustm"};
  animations["Hazards/SideAttackerSignal"] = {"signal"};
  animations["Hazards/PoisonRiver"] = {"flow"};
  animations["Items/Coin"] = {"spin"};
  animations["Items/CoinPocket"] = {"hop"};
  frames["Hazards/PoisonRiver"] = {"surface0", "body"};
  frames["Hazards/PoisonGas"] = {"vent_short", "vent_long", "gas0"};
  frames["Hazards/ToxicMon"] = {"mon0"};
  frames["Items/AirBalloon"] = {"balloon"};
  frames["Items/CowboyShot"] = {"shot0"};
  frames["Items/CoinTrail"] = {"trail0"};
  frames["UI/Panels"] = {"panel", "label_bg", "dim", "speech", "backlight"};
  frames["UI/Badges"] = {"lock", "medal", "mark", "arrow", "disabled", "frame_default", "frame_select", "flag_ko", "flag_en",
                         "flag_ja", "flag_ru"};
  frames["UI/Icons"] = {"pause",  "play",  "sound_on", "sound_off", "music_on", "music_off",  "settings",
                        "close",  "yes",   "no",       "character", "gacha",    "retry",      "home",
                        "share",  "social", "leaderboard", "achievement", "cloud", "ads", "gift",
                        "arrow_left", "arrow_right", "language", "staff", "random", "question", "coin"};
  frames["UI/Buttons"] = {"green_round", "green_round_pressed", "red_square", "blue_wide", "blue_wide_pressed"};

  for (auto& [sheet, names] : frames) {
    const auto doc = Sidecar(sheet);
    ASSERT_TRUE(doc && !doc->is_discarded()) << sheet << " has no readable sidecar";
    // Only the listed names are looked for; extra frames in a sheet are not reported.
    for (const auto& n : names) EXPECT_TRUE((*doc)["frames"].contains(n)) << sheet << "#" << n;
  }
  for (auto& [sheet, names] : animations) {
    const auto doc = Sidecar(sheet);
    ASSERT_TRUE(doc && !doc->is_discarded()) << sheet << " has no readable sidecar";
    // The empty default lets a sheet with no animations fail once per name instead of throwing.
    for (const auto& n : names) EXPECT_TRUE(doc->value("animations", json::object()).contains(n)) << sheet << "@" << n;
  }
  for (const char* single : {"UI/Title", "UI/StudioLogo"})
    EXPECT_TRUE(fs::exists(SpritesFolder() / (std::string(single) + ".png"))) << single;

  // This sheet is in the animations map, so the loop above has already stopped the test if its
  // sidecar is unreadable. If hop itself is missing, at() throws and the test fails.
  const auto hop = Sidecar("Items/CoinPocket")->at("animations").at("hop").value("events", json::object());
  // A set ignores which frames carry the events and how often, but any third event name breaks the
  // comparison.
  std::set<std::string> events;
  for (const auto& [index, name] : hop.items()) events.insert(name.get<std::string>());
  EXPECT_EQ(events, (std::set<std::string>{"OnJump", "OnLand"})) << "the hop marks its take-off and its landing";
  EXPECT_LT(std::stoi(hop.begin().key()), std::stoi(std::next(hop.begin()).key()));
}

// Geometry the game relies on: the background tiles stack, the floor spans the screen, the
// themes carry their clear colour.
TEST(SpriteSheets, ThemeAndBackgroundGeometry) {
  for (const char* bg : {"Backgrounds/Background_default", "Backgrounds/Background_stone"}) {
    const auto doc = Sidecar(bg);
    ASSERT_TRUE(doc);
    const json t0 = Frame(*doc, "tile0");
    for (const char* t : {"tile1", "tile2"}) {
      EXPECT_EQ(Frame(*doc, t)["w"], t0["w"]) << bg << "#" << t;
      EXPECT_EQ(Frame(*doc, t)["h"], t0["h"]) << bg << "#" << t << ": the three tiles are equal";
    }
    // At the required 25 pixels per unit, 180 / 25 = 7.2.
    EXPECT_EQ(t0["w"], 180) << "a tile spans the 7.2-unit screen";
  }
  for (const char* t : {"Underground", "Castle", "Desert", "Pyramid", "Roof", "Skeleton", "Snow", "Baseball"}) {
    const auto doc = Sidecar(std::string("Maps/") + t);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Frame(*doc, "floor")["w"], 180) << t;
    const int small = Frame(*doc, "smallfloor")["w"];
    // A width of 33 pixels gives 1.32 units and passes; 36 gives 1.44 and fails.
    EXPECT_NEAR(small / 25.0, 1.3, 0.1) << t << ": a small floor is about 1.3 units";
    for (const char* b : {"block1", "block2", "block3"}) {
      const int w = Frame(*doc, b)["w"], h = Frame(*doc, b)["h"];
      // In world units this allows widths from 0.48 to 0.8 and heights from 0.48 to 0.52.
      EXPECT_TRUE(w >= 12 && w <= 20 && h >= 12 && h <= 13) << t << "#" << b << " is " << w << "x" << h;
    }
    // Tests the shape only, a '#' and six more characters; whether those are hex digits is not
    // looked at.
    const std::string bg = doc->value("backgroundColor", "");
    EXPECT_TRUE(bg.size() == 7 && bg[0] == '#') << t << ": backgroundColor '" << bg << "'";
  }
}

// Pixels: poses stand on their bottom row, grey portraits are grey, and the renderer's own
// loader reads every sheet with all of its frames.
TEST(SpriteSheets, CharacterPixelsAndTheEngineLoader) {
  int characters = 0;
  for (const std::string& rel : SheetFilesUnder(SpritesFolder() / "Characters")) {
    if (!rel.ends_with(".json")) continue;
    ++characters;
    // The listing is relative to the Characters folder, so the folder is put back in front and the
    // five characters of ".json" are cut off.
    const std::string sheet = "Characters/" + rel.substr(0, rel.size() - 5);
    const auto doc = Sidecar(sheet);
    ASSERT_TRUE(doc);
    Pixels px(sheet);
    ASSERT_TRUE(px.s) << sheet;
    for (const char* pose : {"stand", "crouch", "air"}) {
      const json f = Frame(*doc, pose);
      const int x = f["x"], y = f["y"], w = f["w"], h = f["h"];
      bool feet = false;
      // Image rows count downwards, so the lowest row of a frame at y = 0 with h = 16 is row 15.
      // One pixel there that is not fully transparent is enough.
      for (int i = 0; i < w; ++i) feet = feet || px.at(x + i, y + h - 1)[3] != 0;
      EXPECT_TRUE(feet) << sheet << "#" << pose << ": feet on the bottom row";
      // Pivots are fractions of the frame with y counted up from the bottom, opposite to the pixel
      // rows, so {0.5, 0.0} is the bottom centre.
      EXPECT_EQ(f["pivot"], json({0.5, 0.0})) << sheet << "#" << pose << ": pivot at the feet";
    }
  }
  // Equals the number of character names in the name test above. Together they mean no character
  // is missing and no extra sidecar has crept in; adding one means changing both.
  EXPECT_EQ(characters, 20);
  const auto portraits = Sidecar("UI/Portraits");
  ASSERT_TRUE(portraits);
  Pixels px("UI/Portraits");
  ASSERT_TRUE(px.s);
  for (const auto& [name, f] : (*portraits)["frames"].items()) {
    // Accepts both spellings of the ending found in the portrait names; a portrait with any other
    // ending is not tested for grey.
    if (!name.ends_with("_GRAY") && !name.ends_with("_Gray")) continue;
    bool grey = true;
    for (int j = 0; j < f["h"].get<int>(); ++j)
      for (int i = 0; i < f["w"].get<int>(); ++i) {
        const uint8_t* p = px.at(f["x"].get<int>() + i, f["y"].get<int>() + j);
        // Grey means equal red, green and blue. Fully transparent pixels are let through, as their
        // colour is never seen.
        grey = grey && (p[3] == 0 || (p[0] == p[1] && p[1] == p[2]));
      }
    EXPECT_TRUE(grey) << name << " has colour in it";
  }

  // Created before the loads so that warnings logged while the sheets are read are counted at the
  // end.
  engine::LogCapture log;
  for (const std::string& rel : SheetFilesUnder(SpritesFolder())) {
    if (!rel.ends_with(".json")) continue;
    const std::string sheet = rel.substr(0, rel.size() - 5);
    const engine::SpriteSheet* loaded = engine::Sprites::LoadSheet("Sprites/" + sheet);
    ASSERT_TRUE(loaded) << sheet;
    // Comparing counts shows up a frame the loader dropped even though the sheet as a whole
    // loaded.
    EXPECT_EQ(loaded->frames().size(), Sidecar(sheet)->at("frames").size()) << sheet;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}
