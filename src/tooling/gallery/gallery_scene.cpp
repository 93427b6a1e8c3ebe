/*
 * Builds the gallery scenes and turns their pages. RegisterGalleryScenes ties scene names to
 * Build, which sets up the camera, canvas, title bar and a director holding the page list, then
 * shows the starting page. From there the arrow buttons call ShowPage, which throws away the old
 * grid and fills a new one with either sprite cells or sound buttons. Only the grid is rebuilt;
 * the canvas and title bar stay for the life of the scene.
 */
#include "tooling/gallery/gallery_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "services/sound/sound_manager.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "tooling/gallery/back_to_play.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tooling/gallery/gallery_catalog.h"
#include "play/widgets/gallery_ui.h"

using namespace engine;

namespace {

// The grid must fit the 720 by 1280 page: 4 columns of 172 take 688 across, and 5 rows of 212
// below the top 170 end at 1230.
constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr float kCellWidth = 172;
constexpr float kCellHeight = 212;
constexpr float kGridTop = -170;  // below the title bar, from the top of the canvas
constexpr float kImageBox = 90;

// Largest whole multiple of the art pixel that fits the box; smaller sprites are never blurred.
Vec2 FitSize(const Sprite& s) {
  Vec2 native{static_cast<float>(s.w), static_cast<float>(s.h)};
  // A 16 by 24 sprite allows 5.625 and 3.75; the smaller, floored, is 3, giving 48 by 72.
  float scale = std::floor(std::min(kImageBox / native.x, kImageBox / native.y));
  // Art larger than the box floors to 0, so it takes the exact fraction instead: 180 by 120
  // shrinks by 0.5 to 90 by 60.
  if (scale < 1) scale = std::min(kImageBox / native.x, kImageBox / native.y);
  return native * scale;
}

// Keeps the page list and the current grid. pages, canvas and the title must be set before the
// first ShowPage; the title may be left null, and then no heading is written.
class GalleryDirector : public Behaviour {
 public:
  std::vector<GalleryPage> pages;
  int page = 0;
  Handle<GameObject> canvas;

  void ShowPage(int index) {
    if (pages.empty()) return;
    // Wraps at both ends, so callers may pass page - 1 or page + 1 unchecked. The remainder of a
    // negative number is negative, hence the added size: with 7 pages, -1 becomes 6 and 7 becomes
    // 0.
    page = (index % static_cast<int>(pages.size()) + static_cast<int>(pages.size())) % static_cast<int>(pages.size());
    // The first call finds no grid to remove.
    if (GameObject* old = grid_.get()) GameObject::Destroy(old);
    GameObject* root = canvas.get();
    if (!root) return;
    RectTransform* gridRect = gallery::MakeRect("Grid", &root->transform(), {0.5f, 1.f}, {0, 0}, {720, 1280});
    gridRect->pivot = {0.5f, 1.f};
    GameObject* grid = &gridRect->gameObject();
    const GalleryPage& p = pages[static_cast<size_t>(page)];
    if (title_) title_->text = p.title + "   (" + std::to_string(page + 1) + "/" + std::to_string(pages.size()) + ")";
    if (p.group == "Sounds") {
      BuildSoundCells(p, grid);
    } else {
      BuildSpriteCells(p, grid);
    }
    grid->SetActive(true);
    grid_ = grid->handle();
  }

  void SetTitle(Text* title) { title_ = title; }

 private:
  void BuildSpriteCells(const GalleryPage& p, GameObject* grid) {
    for (size_t i = 0; i < p.entries.size(); ++i) {
      const GalleryEntry& e = p.entries[i];
      int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      // Positions are cell centres, measured from the top middle of the grid: columns at -258,
      // -86, 86 and 258, the first row at -170 - 106 = -276.
      Vec2 at{(static_cast<float>(col) - (kColumns - 1) / 2.f) * kCellWidth,
              kGridTop - static_cast<float>(row) * kCellHeight - kCellHeight / 2};
      RectTransform* cell = gallery::MakeRect(e.label, &grid->transform(), {0.5f, 1.f}, at, {kCellWidth - 8, kCellHeight - 8});
      auto* back = cell->gameObject().AddComponent<Image>();
      back->SetSprite("Sprites/UI/Panels#panel_dark");
      back->type = Image::Type::Sliced;

      // Stays null when the reference does not load or the animation has no frames; the cell then
      // shows its label alone, with no picture and no button.
      const Sprite* first = nullptr;
      std::shared_ptr<AnimatorController> controller;
      if (e.kind == GalleryEntry::Kind::Animation) {
        const SpriteAnimation* anim = Sprites::LoadAnimation(e.reference);
        if (anim && !anim->frames.empty()) {
          first = anim->frames.front();
          controller = std::make_shared<AnimatorController>();
          controller->AddState("show", anim);
        }
      } else {
        first = Sprites::Load(e.reference);
      }
      if (first) {
        // The centre lies 8 + 45 = 53 below the cell's top edge, so a picture of full height
        // starts 8 below it.
        RectTransform* pic = gallery::MakeRect("Sprite", &cell->transform(), {0.5f, 1.f}, {0, -8 - kImageBox / 2},
                                               FitSize(*first));
        auto* image = pic->gameObject().AddComponent<Image>();
        image->sprite = first;
        // The click belongs to the button on the cell behind, so the picture must not catch it.
        image->raycastTarget = false;
        Animator* animator = nullptr;
        if (controller) {
          animator = pic->gameObject().AddComponent<Animator>();
          animator->controller = controller;
        }
        pic->gameObject().SetActive(true);
        // A click replays the animation from its first frame (one-shot ones stop on their last).
        auto* button = cell->gameObject().AddComponent<Button>();
        button->targetGraphic = back;
        button->pressedOffset = 0;
        // The listener holds a handle rather than a pointer, since a page turn destroys the grid
        // with its animators. A still frame gets an empty handle, and clicking it does nothing.
        Handle<Animator> replay = animator ? animator->handle<Animator>() : Handle<Animator>();
        button->AddListener([replay] {
          if (Animator* a = replay.get()) a->Play("show");
        });
      }
      // Room for three lines: long frame names wrap at their underscores' neighbours.
      Text* label =
          gallery::MakeLabel("Label", &cell->transform(), {0.5f, 0.f}, {0, 54}, {kCellWidth - 12, 100}, e.label, 28);
      label->alignment = TextAnchor::UpperCenter;
      cell->gameObject().SetActive(true);
    }
  }

  void BuildSoundCells(const GalleryPage& p, GameObject* grid) {
    // Centres lie at -0.5 and 0.5 times 352, that is -176 and 176. A full page of 32 makes 16
    // rows, 58 apart, ending at -170 - 15 * 58 - 52 = -1092.
    const int columns = 2;
    const float width = 340, height = 52;
    for (size_t i = 0; i < p.entries.size(); ++i) {
      const GalleryEntry& e = p.entries[i];
      int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
      Vec2 at{(static_cast<float>(col) - 0.5f) * (width + 12), kGridTop - static_cast<float>(row) * (height + 6) - height / 2};
      // rfind from position 0 can match only at the start, so this is a prefix test; the folder
      // decides both the colour and which player call the button makes.
      bool music = e.reference.rfind("Sounds/BGM/", 0) == 0;
      // One face colour per folder, so the families read at a glance.
      const char* face = music                                                 ? "orange_wide"
                         : e.reference.rfind("Sounds/SFX/Character/", 0) == 0  ? "blue_wide"
                         : e.reference.rfind("Sounds/SFX/LevelObjects/", 0) == 0 ? "purple_wide"
                         : e.reference.rfind("Sounds/SFX/Skill/", 0) == 0      ? "green_wide"
                                                                               : "grey_wide";
      // The listener captures its own copy, so it does not depend on the page entry.
      std::string path = e.reference;
      GameObject* b = gallery::MakeButton(e.label, &grid->transform(), {0.5f, 1.f}, at, {width, height},
                                          face, "", e.label, 28, [path, music] {
                                            if (music) {
                                              SoundManager::Instance().PlayBGM(path, true, 0.5f);
                                            } else {
                                              SoundManager::Instance().PlayEffectSound(path);
                                            }
                                          });
      // Keeps a long name on one line; the button is only 52 high.
      if (Text* t = b->GetComponentInChildren<Text>()) t->wrap = false;
    }
  }

  Handle<GameObject> grid_;
  // Belongs to the title bar, outside the grid, so it outlives page turns.
  Text* title_ = nullptr;
};

// Lays out the whole scene and opens the first page of startGroup. The director's object is
// created inactive and switched on once its pages, canvas and title are in place.
void Build(const std::string& startGroup) {
  gallery::MakeWorldCamera(Color::FromRgba8(40, 36, 58));
  BackToPlay::Place();
  GameObject* canvas = gallery::MakeCanvas();

  GameObject* directorObject = GameObject::Create("GalleryDirector", nullptr, false);
  auto* director = directorObject->AddComponent<GalleryDirector>();
  director->pages = BuildGalleryPages(kColumns * kRows);
  director->canvas = canvas->handle();

  RectTransform* bar = gallery::MakeRect("TitleBar", &canvas->transform(), {0.5f, 1.f}, {0, -70}, {704, 120});
  auto* barImage = bar->gameObject().AddComponent<Image>();
  barImage->SetSprite("Sprites/UI/Panels#panel_dark");
  barImage->type = Image::Type::Sliced;
  bar->gameObject().SetActive(true);
  director->SetTitle(gallery::MakeLabel("Title", &bar->transform(), {0.5f, 0.5f}, {0, 0}, {460, 100}, "", 36));
  GalleryDirector* d = director;
  Handle<GalleryDirector> self = director->handle<GalleryDirector>();
  gallery::MakeButton("Prev", &bar->transform(), {0.f, 0.5f}, {70, 0}, {100, 100}, "blue_round", "arrow_left", "", 28,
                      [self] {
                        // On the first page this passes -1, which ShowPage wraps to the last.
                        if (auto* g = self.get()) g->ShowPage(g->page - 1);
                      });
  gallery::MakeButton("Next", &bar->transform(), {1.f, 0.5f}, {-70, 0}, {100, 100}, "blue_round", "arrow_right", "",
                      28, [self] {
                        if (auto* g = self.get()) g->ShowPage(g->page + 1);
                      });
  directorObject->SetActive(true);

  int start = 0;
  // A group's pages stand together, so the first match is its page 1. A name that matches no page
  // leaves start at 0.
  for (size_t i = 0; i < d->pages.size(); ++i) {
    if (d->pages[i].group == startGroup) {
      start = static_cast<int>(i);
      break;
    }
  }
  d->ShowPage(start);
}

}  // namespace

void RegisterGalleryScenes() {
  // Registering only stores the function; pages are gathered anew each time the scene is built,
  // while the group names below are read once, here.
  SceneManager::Register("Gallery", [] { Build(""); });
  std::vector<std::string> groups;
  for (const std::string& path : ListResources("Sprites", {".png"})) {
    size_t a = path.find('/'), b = path.find('/', a + 1);
    // Sheets directly in Sprites/ get no scene of their own and are reached by paging through
    // "Gallery".
    if (b != std::string::npos) groups.push_back(path.substr(a + 1, b - a - 1));
  }
  groups.push_back("Sounds");
  std::sort(groups.begin(), groups.end());
  // Each sheet added its group, so names repeat; unique drops only neighbouring duplicates and
  // needs the sort before it.
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  for (const std::string& g : groups) SceneManager::Register("Gallery/" + g, [g] { Build(g); });
}
