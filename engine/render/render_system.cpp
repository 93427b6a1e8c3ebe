#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/world_renderable.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/util/pointer_list.h"

namespace engine {
namespace {

std::string& InterfaceArtFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

void RenderSystem::SetInterfaceArtFolder(std::string folder) { InterfaceArtFolder() = std::move(folder); }

RenderSystem::RenderSystem() {
  renderables_.reserve(1024);
  drawList_.reserve(1024);
  cameras_.reserve(8);
  cameraOrder_.reserve(8);
  drawOffsets_.reserve(64);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetTarget(SDL_Renderer* renderer) {
  painter_.reset();
  preparedSheets_ = 0;
  if (renderer) painter_ = std::make_unique<Painter>(renderer);
}

void RenderSystem::Add(WorldRenderable* r) {
  r->registrationOrder_ = nextRegistration_++;
  renderables_.push_back(r);
}

void RenderSystem::Remove(WorldRenderable* r) { EraseOne(renderables_, r); }

void RenderSystem::Add(Camera* c) {
  AddUnique(cameras_, c);
}

void RenderSystem::Remove(Camera* c) { EraseOne(cameras_, c); }

bool RenderSystem::RootBefore(const DrawOffset& e, const Transform* root) {
  return std::less<const Transform*>()(e.root, root);
}

void RenderSystem::SetDrawOffset(const Transform& root, Vec2 offset) {
  auto it = std::lower_bound(drawOffsets_.begin(), drawOffsets_.end(), &root, RootBefore);
  if (it != drawOffsets_.end() && it->root == &root)
    it->offset = offset;
  else
    drawOffsets_.insert(it, {&root, offset});
}

void RenderSystem::ClearDrawOffset(const Transform& root) {
  auto it = std::lower_bound(drawOffsets_.begin(), drawOffsets_.end(), &root, RootBefore);
  if (it != drawOffsets_.end() && it->root == &root) drawOffsets_.erase(it);
}

Vec2 RenderSystem::DrawOffsetOf(const Transform& t) const {
  if (drawOffsets_.empty()) return {};
  for (const Transform* a = &t; a; a = a->parent()) {
    auto it = std::lower_bound(drawOffsets_.begin(), drawOffsets_.end(), a, RootBefore);
    if (it != drawOffsets_.end() && it->root == a) return it->offset;
  }
  return {};
}

Vec3 RenderSystem::drawnPosition(const Transform& t) const {
  Vec2 d = DrawOffsetOf(t);
  Vec3 p = t.position();
  return {p.x + d.x, p.y + d.y, p.z};
}

void RenderSystem::Render() {
  if (!painter_) return;
  // Sheets loaded since the last frame (a scene and its pools) get their textures at once, so a kind of
  // object first seen late in play, or first turned the other way, makes none in its frame.
  if (Sprites::SheetCount() != preparedSheets_) {
    preparedSheets_ = Sprites::SheetCount();
    const std::string& ui = InterfaceArtFolder();
    Sprites::ForEachSheet([&](const SpriteSheet& sheet) {
      const Painter::ArtUse use = ui.empty()                        ? Painter::ArtUse::Either
                                  : sheet.path().starts_with(ui) ? Painter::ArtUse::Interface
                                                                 : Painter::ArtUse::World;
      painter_->Prepare(sheet, use);
    });
  }
  painter_->ResetDrawCalls();
  const int w = painter_->outputWidth(), h = painter_->outputHeight();
  cameraOrder_.assign(cameras_.begin(), cameras_.end());
  // Insertion sort: stable like stable_sort, but without its scratch buffer (frames must not allocate).
  for (size_t i = 1; i < cameraOrder_.size(); ++i)
    for (size_t j = i; j > 0 && cameraOrder_[j]->depth < cameraOrder_[j - 1]->depth; --j)
      std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
  // The first camera sets the grid's size; the others draw into it at their own scale.
  int gw = 0, gh = 0;
  for (Camera* c : cameraOrder_) {
    if (!c->isActiveAndEnabled()) continue;
    const float hh = c->orthographicSize > 0 ? c->orthographicSize : 1.f;
    const int rows = static_cast<int>(std::lround(2.f * hh * artPixelsPerUnit));
    if (rows > 0 && rows < h) {
      gh = rows;
      gw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * static_cast<float>(rows) / static_cast<float>(h))));
    }
    break;
  }
  const bool grid = painter_->BeginWorld(gw, gh);
  bool cleared = false;
  for (Camera* c : cameraOrder_) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->clearColor || !cleared) {
      painter_->Clear(c->clearColor ? c->backgroundColor : emptyColor);
      cleared = true;
    }
    if (grid)
      DrawCamera(*c, gw, gh, static_cast<float>(Painter::kArtMargin));
    else
      DrawCamera(*c, w, h, 0);
  }
  if (!cleared) painter_->Clear(emptyColor);
  painter_->EndWorld();
  ++framesDrawn_;
}

void RenderSystem::AfterRender() {
  if (painter_) painter_->ShowWorld();
}

void RenderSystem::DrawCamera(Camera& camera, int width, int height, float originOffset) {
  const float hh = camera.orthographicSize > 0 ? camera.orthographicSize : 1.f;
  const float ppu = static_cast<float>(height) / (2.f * hh);
  const float hw = static_cast<float>(width) / ppu / 2.f;
  const Vec3 c = camera.transform().position();
  // The drawn origin on a whole pixel: a moving camera then moves the picture by whole pixels, and
  // things at rest never flicker between two.
  WorldRenderable::View view{ppu, -ppu, originOffset + std::round(width / 2.f - c.x * ppu),
                             originOffset + std::round(height / 2.f + c.y * ppu)};

  drawList_.clear();
  for (WorldRenderable* r : renderables_) {
    GameObject& g = r->gameObject();
    if (!(camera.cullingMask & (1u << (g.layer() & 31))) || !r->isActiveAndEnabled()) continue;
    Vec2 d = DrawOffsetOf(r->transform());
    Vec3 p = r->transform().position() + Vec3(d);
    // Generous culling: anything whose pivot is within a screen of the view may reach into it.
    if (p.x < c.x - 3 * hw || p.x > c.x + 3 * hw || p.y < c.y - 3 * hh || p.y > c.y + 3 * hh) continue;
    drawList_.push_back({r->sortingLayer, r->sortingOrder, p.z, r->registrationOrder_, r, d});
  }
  std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.registration < b.registration;
  });
  for (auto& item : drawList_) {
    // The view is affine, so shifting its origin shifts everything the renderable draws.
    WorldRenderable::View shifted = view;
    shifted.ox += item.offset.x * view.sx;
    shifted.oy += item.offset.y * view.sy;
    item.renderable->Draw(*painter_, shifted);
  }
}

}  // namespace engine
