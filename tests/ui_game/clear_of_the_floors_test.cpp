// Messages drawn over the still tower (the start prompt, every message of the first-run lesson) stand on
// their dark panel between two floors in every language: neither the lines nor the panel cross a floor's
// slab.
#include <gtest/gtest.h>

#include <string>

#include "services/strings/string_table.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_testing.h"
#include "play/directors/game_scene_director.h"
#include "play/widgets/text_backdrop.h"
#include "ui_game/interface_fixture.h"

namespace {

constexpr float kSlabThickness = 0.48f;  // below a floor's walking surface

class ClearOfTheFloorsTest : public InterfaceFixture {
 protected:
  // The label's panel, as it is drawn around the laid-out lines, lies clear of every floor slab on screen.
  void ExpectClearOfTheFloors(const engine::Handle<engine::Text>& label) {
    engine::Text* text = label.get();
    ASSERT_NE(text, nullptr);
    auto* backdrop = text->GetComponent<TextBackdrop>();
    ASSERT_NE(backdrop, nullptr) << "\"" << text->text << "\" has no panel";
    auto* rt = text->GetComponent<engine::RectTransform>();
    engine::Rect own;
    engine::Affine2 toScreen;
    ASSERT_TRUE(rt && rt->Resolve(own, toScreen));
    const engine::Rect box = backdrop->Box(own, rt->canvas()->unitsToOutput());
    ASSERT_GT(box.height, text->preferredSize().y) << "the panel holds the lines";
    const float low = toScreen.Apply({box.x, box.y}).y, high = toScreen.Apply({box.x, box.y + box.height}).y;
    engine::Camera* camera = director->LinkedMainCamera.get();
    ASSERT_NE(camera, nullptr);
    for (int floor = 1; floor <= 8; ++floor) {
      const float surface = director->GetFloorHeight(floor);
      const float top = camera->WorldToScreenPoint({0, surface, 0}).y;
      const float bottom = camera->WorldToScreenPoint({0, surface - kSlabThickness, 0}).y;
      const bool apart = low >= top || high <= bottom;
      EXPECT_TRUE(apart) << "\"" << text->text << "\" crosses floor " << floor << ": panel " << low << ".." << high
                         << ", slab " << bottom << ".." << top;
    }
  }
};

TEST_F(ClearOfTheFloorsTest, TheStartPromptAndTheLessonStandBetweenFloorsInEveryLanguage) {
  for (eLanguage language : {eLanguage::Korean, eLanguage::English, eLanguage::Japanese, eLanguage::Russian}) {
    SCOPED_TRACE(static_cast<int>(language));
    Load();
    SceneDirector::String().ChangeLanguage(language);
    game->Step(2);
    ExpectClearOfTheFloors(ui->ReadyUI.StartToTouchLabel);
    engine::Text* notifying = ui->InGameHUD.NotifyingLabel.get();
    ASSERT_NE(notifying, nullptr);
    notifying->gameObject().SetActive(true);
    for (const char* key : {"TUTORIAL_TOUCH", "TUTORIAL_HOLD_TOUCH", "TUTORIAL_SIDE_MOVE", "TUTORIAL_DOWN_MOVE",
                            "TUTORIAL_END", "START_100F_MODE"}) {
      notifying->SetText(SceneDirector::String().Get("UI", key));
      game->Step();
      ExpectClearOfTheFloors(ui->InGameHUD.NotifyingLabel);
    }
  }
}

}  // namespace
