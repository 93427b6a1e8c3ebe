/*
 * Walks the tree of active objects under each root canvas, working out every object's rectangle,
 * screen transform and inherited group state, and hands them to a visitor. Raycast's visitor keeps
 * the last match and Render's draws, so hit testing and drawing share one order and one geometry.
 * AfterInput keeps the held button in pressed_ and sets that button's own flag, which the walk
 * reads to shift it and Render reads to pick its tint and sprite.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/util/pointer_list.h"

namespace engine {
namespace {

// The pointer this frame: the first touch when there is one, else the mouse.
struct Pointer {
  Vec2 position;
  bool down, up, cancelled;
};

Pointer ReadPointer() {
  const InputState& in = Input::State();
  if (in.touchCount > 0) {
    TouchPhase p = in.firstTouch.phase;
    const bool began = p == TouchPhase::Began;
    // A cancelled touch also counts as up, so the press ends; the separate flag keeps it from
    // becoming a click.
    return {began ? Input::PressPosition(in.firstTouch.position) : in.firstTouch.position, began,
            p == TouchPhase::Ended || p == TouchPhase::Canceled, p == TouchPhase::Canceled};
  }
  return {in.mouseDown ? Input::PressPosition(in.mousePosition) : in.mousePosition, in.mouseDown, in.mouseUp, false};
}

}  // namespace

UiSystem::UiSystem() {
  canvases_.reserve(16);
  order_.reserve(16);
}

void UiSystem::Add(Canvas* canvas) {
  // A canvas added again gets a higher number, so it moves above the others of equal sortingOrder.
  canvas->registration_ = nextRegistration_++;
  canvases_.push_back(canvas);
}

// order_ may still hold this pointer until the next SortCanvases, so whatever reads order_ has to
// sort first.
void UiSystem::Remove(Canvas* canvas) { EraseOne(canvases_, canvas); }

void UiSystem::SortCanvases() {
  order_.clear();
  // A canvas inside another canvas is drawn as part of its parent.
  for (Canvas* c : canvases_) {
    bool nested = false;
    // Asks only whether an ancestor has a Canvas, not whether it is enabled, so disabling an outer
    // canvas does not turn an inner one into a root.
    for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested && c->isActiveAndEnabled()) order_.push_back(c);
  }
  std::sort(order_.begin(), order_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // std::sort is not stable; without this tie-break, equal canvases could change places between
    // frames.
    return a->registrationOrder() < b->registrationOrder();
  });
}

template <class Visit>
void UiSystem::Walk(const GameObject& object, const Node& node, Visit& visit) {
  // Parent before children, siblings by index: what is visited later lies on top.
  visit(node);
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy()) continue;
    Node n{&child, {}, {}, node.alpha, node.interactable, node.blocksRaycasts};
    ResolveUiChild(child, node.rect, node.toScreen, n.rect, n.toScreen);
    // Applied after the child's own transform, so the shift is in screen pixels, y up: an offset
    // of 4 at scale 2 moves the button 8 pixels down. Its children, and the area that catches
    // presses, move with it.
    if (auto* b = child.GetComponent<Button>(); b && b->isPressed())
      n.toScreen = Affine2::Translate({0, -b->pressedOffset * visit.scale}) * n.toScreen;
    if (auto* g = child.GetComponent<CanvasGroup>()) {
      // Groups combine downwards: alpha 0.5 inside alpha 0.5 gives 0.25, and a flag switched off
      // by an ancestor cannot be switched on again below it.
      n.alpha *= g->alpha;
      n.interactable = n.interactable && g->interactable;
      n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
    Walk(child, n, visit);
  }
}

template <class Visit>
void UiSystem::WalkCanvases(Visit& visit) {
  SortCanvases();
  for (Canvas* c : order_) {
    const GameObject& g = c->gameObject();
    Node root{&g, c->rect(), c->toScreen(), 1.f, true, true};
    if (auto* group = g.GetComponent<CanvasGroup>()) {
      root.alpha = group->alpha;
      root.interactable = group->interactable;
      root.blocksRaycasts = group->blocksRaycasts;
    }
    // Set before the walk, because both Walk and the drawing visitor read it, and each canvas may
    // have its own.
    visit.scale = c->scaleFactor();
    Walk(g, root, visit);
  }
}

GameObject* UiSystem::Raycast(Vec2 screen) {
  struct Hit {
    Vec2 point;
    float scale = 1;
    const GameObject* hit = nullptr;
    void operator()(const Node& n) {
      if (!n.blocksRaycasts) return;
      // The first enabled raycast target decides for the whole object. A miss leaves the earlier
      // hit standing.
      for (auto& c : n.object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->enabled() || g->isDestroyed()) continue;
        if (n.rect.Contains(n.toScreen.Inverse().Apply(point))) hit = n.object;  // later draws lie on top
        return;
      }
    }
  } visit{screen};
  WalkCanvases(visit);
  return const_cast<GameObject*>(visit.hit);
}

Button* UiSystem::ButtonAt(Vec2 screen) {
  GameObject* hit = Raycast(screen);
  // A press on a label inside a button counts for the button. The Button test comes before the
  // Canvas test, so a button on the canvas object itself is still found. A top-most graphic with
  // no button above it yields nullptr, even when a button lies underneath.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Button>()) return b;
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void UiSystem::AfterInput() {
  Pointer p = ReadPointer();
  Button* pressed = pressed_.get();
  // A button disabled while held loses its press for good: enabling it again before the release
  // does not bring the click back.
  if (pressed && (!pressed->isActiveAndEnabled() || pressed->isDestroyed())) {
    pressed->pressed_ = false;
    pressed_.reset();
    pressed = nullptr;
  }
  if (p.down) {
    if (pressed) pressed->pressed_ = false;
    Button* b = ButtonAt(p.position);
    if (b && b->IsInteractable()) {
      pressed_ = b->handle<Button>();
      b->pressed_ = true;
      Input::SetCurrentSelection(&b->gameObject());
    } else {
      pressed_.reset();
      Input::SetCurrentSelection(nullptr);
    }
    return;
  }
  if (!pressed) return;
  Button* over = ButtonAt(p.position);
  if (p.up) {
    // The press is cleared before Click, so the click's handlers already see no button held.
    pressed->pressed_ = false;
    pressed_.reset();
    if (!p.cancelled && over == pressed && pressed->IsInteractable()) pressed->Click();
    return;
  }
  // Sliding off shows the button released; sliding back shows it pressed again.
  pressed->pressed_ = over == pressed;
}

// Without a held button, a release in the next scene clicks nothing.
void UiSystem::BeforeSceneUnload() { pressed_.reset(); }

float UiSystem::unitsToOutput() {
  SortCanvases();
  return order_.empty() ? 0.f : order_.front()->unitsToOutput();
}

void UiSystem::Render() {
  Engine* e = Engine::Current();
  auto* rs = e ? e->FindSubsystem<RenderSystem>() : nullptr;
  Painter* painter = rs ? rs->painter() : nullptr;
  if (!painter) return;
  Text::PrepareMade(*painter, *this);
  const int oh = painter->outputHeight();
  const float sx = Canvas::OutputPerScreenPixel();
  const float sy = Screen::height() > 0 ? static_cast<float>(oh) / Screen::height() : 1.f;
  struct Draw {
    Painter* painter;
    // Screen y runs up and output y down, hence the negative y scale and the shift by the output
    // height: with both 600 high, screen y 0 lands on 600 and y 600 on 0.
    Affine2 screenToOutput;
    float outputScale;
    float scale = 1;
    void operator()(const Node& n) {
      Button* button = n.object->GetComponent<Button>();
      Graphic* target = button ? button->stateGraphic() : nullptr;
      for (auto& c : n.object->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || g->isDestroyed()) continue;
        UiDrawContext ctx{n.rect, screenToOutput * n.toScreen, scale * outputScale, Color::White()};
        // Swapped for this draw only; the image's own sprite may be none at all.
        const Sprite* saved = nullptr;
        bool swapped = false;
        auto* image = dynamic_cast<Image*>(g);
        if (g == target) {
          bool usable = button->interactable && n.interactable;
          // Disabled wins over pressed, and a CanvasGroup can disable the look of a button that is
          // itself interactable.
          ctx.tint = !usable ? button->disabledTint : button->isPressed() ? button->pressedTint : button->normalTint;
          if (image && button->isPressed() && button->pressedSprite) {
            saved = image->sprite;
            image->sprite = button->pressedSprite;
            swapped = true;
          }
        }
        // Multiplied in after the tint is chosen, so a tint's own alpha and the groups' alpha both
        // count.
        ctx.tint.a *= n.alpha;
        g->DrawUi(*painter, ctx);
        if (swapped) image->sprite = saved;
      }
    }
  } visit{painter, Affine2{sx, 0, 0, -sy, 0, static_cast<float>(oh)}, sx};
  WalkCanvases(visit);
}

}  // namespace engine
