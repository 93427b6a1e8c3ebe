/*
 * Turns the resource folder into pages of entries. BuildGalleryPages lists the png sheets, files
 * each one's animations and remaining frames under a group read from its path, and cuts the groups
 * into titled pages; the sounds follow as a group of their own. Paths arrive sorted, and that
 * order decides the order of groups and entries.
 */
#include "tooling/gallery/gallery_catalog.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"

namespace fs = std::filesystem;
using namespace engine;

std::vector<std::string> ListResources(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  fs::path root = Paths::ResourceRoot();
  std::error_code ec;
  if (!fs::is_directory(root / folder, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(root / folder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
    // Relative to the resource root, not to `folder`, so the path keeps its first part, as in
    // "Sprites/Items/Coin", which the loaders and GroupOf expect.
    fs::path rel = fs::relative(it->path(), root, ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // A directory walk has no fixed order; sorting keeps the pages the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

std::string GroupOf(const std::string& path) {
  // "Sprites/Maps/Castle" -> "Maps"
  size_t a = path.find('/');
  size_t b = path.find('/', a + 1);
  // A sheet lying directly in Sprites/ has no second slash and joins the group "Sprites".
  return b == std::string::npos ? "Sprites" : path.substr(a + 1, b - a - 1);
}

std::string LeafOf(const std::string& path) { return std::string(Resources::LeafName(path)); }

void Paginate(const std::string& group, const std::vector<GalleryEntry>& entries, int perPage,
              std::vector<GalleryPage>& pages) {
  int count = static_cast<int>(entries.size());
  // Rounds up: 45 entries at 20 a page give (45 + 19) / 20 = 3 pages, the last with 5. An empty
  // group still gets one blank page. perPage must be above zero.
  int pageCount = std::max(1, (count + perPage - 1) / perPage);
  for (int p = 0; p < pageCount; ++p) {
    GalleryPage page;
    page.group = group;
    page.title = pageCount > 1 ? group + " " + std::to_string(p + 1) + "/" + std::to_string(pageCount) : group;
    for (int i = p * perPage; i < std::min(count, (p + 1) * perPage); ++i) page.entries.push_back(entries[i]);
    pages.push_back(std::move(page));
  }
}

}  // namespace

std::vector<GalleryPage> BuildGalleryPages(int perPage) {
  std::vector<GalleryPage> pages;
  std::vector<std::string> order;
  std::vector<std::vector<GalleryEntry>> byGroup;
  for (const std::string& path : ListResources("Sprites", {".png"})) {
    const SpriteSheet* sheet = Sprites::LoadSheet(path);
    if (!sheet) continue;
    std::string group = GroupOf(path);
    auto at = std::find(order.begin(), order.end(), group);
    if (at == order.end()) {
      order.push_back(group);
      byGroup.emplace_back();
      // The push_back may have moved the storage and left `at` invalid. order and byGroup grow
      // together, so one index serves both.
      at = order.end() - 1;
    }
    auto& entries = byGroup[static_cast<size_t>(at - order.begin())];
    // Animations first; then each frame no animation shows, so nothing is hidden and nothing repeats.
    std::set<const Sprite*> animated;
    for (auto& anim : sheet->animations()) {
      entries.push_back({GalleryEntry::Kind::Animation, path + "@" + anim->name, LeafOf(path) + "\n@" + anim->name});
      animated.insert(anim->frames.begin(), anim->frames.end());
    }
    for (auto& frame : sheet->frames()) {
      if (animated.count(frame.get())) continue;
      std::string label = frame->name.empty() ? LeafOf(path) : LeafOf(path) + "\n" + frame->name;
      entries.push_back({GalleryEntry::Kind::Frame, frame->name.empty() ? path : path + "#" + frame->name, label});
    }
  }
  for (size_t i = 0; i < order.size(); ++i) Paginate(order[i], byGroup[i], perPage, pages);

  std::vector<GalleryEntry> sounds;
  for (const std::string& path : ListResources("Sounds", {".wav", ".ogg"})) {
    sounds.push_back({GalleryEntry::Kind::Sound, path, LeafOf(path)});
  }
  // Sounds go 32 to a page whatever perPage is. The check avoids the blank page Paginate would
  // make for an empty list.
  if (!sounds.empty()) Paginate("Sounds", sounds, 32, pages);
  return pages;
}
