/*
 * Builds the finger's template in code and registers the builder under GuideFinger::PrefabPath,
 * from where GuideFinger::Show instantiates it. The result is a canvas with a holder that carries
 * the position and, under it, the finger with its image, animator and behaviour. The state and
 * trigger names made here have to match the ones GuideFinger::Guide sets.
 */
#include "play/tutorial/guide_finger_template.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/prefab_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "world/templates/level/template_parts.h"
#include "play/tutorial/guide_finger.h"
#include "play/tutorial/guide_finger_layout.h"

namespace {

constexpr const char* kSheet = "Sprites/UI/GuideFinger";
// Above the HUD, under nothing else the lesson shows.
constexpr int kCanvasSortingOrder = 10;
// The fingertip is 8 art pixels above the middle of its cell, 4 canvas units each.
constexpr float kFingertipAboveCentre = 32.f;

std::shared_ptr<const engine::AnimatorController> FingerController() {
  return level_templates::SharedController("GuideFinger", [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("wait", std::string(kSheet) + "@wait");
    c->AddTrigger("wait");
    // "wait" brings the finger back to rest from any hint; a hint only starts from rest.
    c->AddAnyStateTransition("wait").OnTrigger("wait").canTransitionToSelf = true;
    for (const char* hint : {"touch", "holdtouch", "moveleft", "movedown"}) {
      c->AddState(hint, std::string(kSheet) + "@" + hint);
      c->AddTrigger(hint);
      // There is no way from one hint straight to another: "touch" to "movedown" passes through
      // "wait".
      c->AddTransition("wait", hint).OnTrigger(hint);
    }
    return c;
  });
}

engine::GameObject* BuildGuideFinger(const std::string& path) {
  engine::GameObject* root = level_templates::NewRoot(path, engine::Layers::UI);
  root->AddComponent<engine::Canvas>()->sortingOrder = kCanvasSortingOrder;

  engine::GameObject* holderObject = level_templates::NewChild(root, "Holder");
  auto* holder = holderObject->AddComponent<engine::RectTransform>();
  // Both anchors sit at the bottom middle, so the anchored position counts from there, and the
  // zero size makes the holder a mere point.
  holder->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  holder->sizeDelta = {0, 0};
  holder->SetAnchoredPosition(guide_finger_layout::kJump);

  engine::GameObject* fingerObject = level_templates::NewChild(holderObject, "Finger");
  auto* rect = fingerObject->AddComponent<engine::RectTransform>();
  auto* image = fingerObject->AddComponent<engine::Image>();
  image->SetSprite(std::string(kSheet) + "#idle");
  image->SetNativeSize();
  // The finger lies over the place to be touched and must not catch the touch itself.
  image->raycastTarget = false;
  // The image's middle goes 32 units below the holder, which brings the tip, 32 above that middle,
  // exactly onto it.
  rect->SetAnchoredPosition({0, -kFingertipAboveCentre});
  fingerObject->AddComponent<engine::Animator>()->SetController(FingerController());
  // Has to be on a direct child of the holder, since GuideFinger moves its own parent.
  fingerObject->AddComponent<GuideFinger>();

  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterGuideFingerTemplate() { engine::Prefabs::Register(GuideFinger::PrefabPath, BuildGuideFinger); }
