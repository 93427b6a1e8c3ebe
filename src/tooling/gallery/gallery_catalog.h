#pragma once
// What the gallery shows: every sprite sheet and every sound in the resource folder, found by walking it,
// so new content appears without touching the gallery.
#include <string>
#include <vector>

struct GalleryEntry {
  enum class Kind { Animation, Frame, Sound };
  Kind kind;
  std::string reference;  // "Sprites/Items/Coin@spin", "Sprites/Items/Coin#coin0", "Sounds/SFX/coin"
  std::string label;      // what the cell says under it
};

struct GalleryPage {
  std::string group;  // "Characters", "Maps", ..., "Sounds"
  std::string title;  // "Characters 2/5"
  std::vector<GalleryEntry> entries;
};

// Resource paths (without extension) of the files below `folder` with one of `extensions`, sorted.
std::vector<std::string> ListResources(const std::string& folder, const std::vector<std::string>& extensions);

// The pages, each holding at most `perPage` entries, grouped by the first folder below Sprites/,
// then the sounds.
std::vector<GalleryPage> BuildGalleryPages(int perPage);
