// Text drawn over the still tower (the start prompt, the lesson's first message) stands between two
// floors in every language, never across a floor's slab.
#include <gtest/gtest.h>

#include <string>

#include "core/string_table.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_testing.h"
#include "scene/game_scene_director.h"
#include "ui_game/interface_fixture.h"

namespace {

constexpr float kSlabThickness = 0.48f;  // below a floor's walking surface

class ClearOfTheFloorsTest : public InterfaceFixture {
 protected:
  // The label's lines, as laid out, lie clear of every floor slab on screen.
  void ExpectClearOfTheFloors(const std::string& path, const engine::Handle<engine::Text>& label) {
    engine::Text* text = label.get();
    ASSERT_NE(text, nullptr);
    engine::Vec2 centre;
    ASSERT_TRUE(engine::ScreenPositionOf(Path(path), centre)) << path;
    const float half = text->preferredSize().y / 2;
    engine::Camera* camera = director->LinkedMainCamera;
    ASSERT_NE(camera, nullptr);
    for (int floor = 1; floor <= 8; ++floor) {
      const float surface = director->GetFloorHeight(floor);
      const float top = camera->WorldToScreenPoint({0, surface, 0}).y;
      const float bottom = camera->WorldToScreenPoint({0, surface - kSlabThickness, 0}).y;
      const bool apart = centre.y - half >= top || centre.y + half <= bottom;
      EXPECT_TRUE(apart) << path << " \"" << text->text << "\" crosses floor " << floor;
    }
  }
};

TEST_F(ClearOfTheFloorsTest, TheStartPromptAndTheFirstLessonStandBetweenFloorsInEveryLanguage) {
  for (eLanguage language : {eLanguage::Korean, eLanguage::English, eLanguage::Japanese, eLanguage::Russian}) {
    SCOPED_TRACE(static_cast<int>(language));
    Load();
    SceneDirector::String().ChangeLanguage(language);
    game->Step(2);
    ExpectClearOfTheFloors("ReadyUI/StartToTouchLabel", ui->ReadyUI.StartToTouchLabel);
    engine::Text* notifying = ui->InGameHUD.NotifyingLabel.get();
    ASSERT_NE(notifying, nullptr);
    notifying->gameObject().SetActive(true);
    notifying->SetText(SceneDirector::String().Get("UI", "TUTORIAL_TOUCH"));
    game->Step();
    ExpectClearOfTheFloors("HUD/Root/NotifyingLabel", ui->InGameHUD.NotifyingLabel);
  }
}

}  // namespace
