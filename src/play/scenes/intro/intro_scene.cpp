/*
 * Builds the logo scene and runs its short timeline. BuildIntroScene sets up the camera, the
 * canvas with logo and label, and an inactive director, fills the director's handles and only then
 * activates it. Awake then schedules two delayed jobs, one for the sound and one that calls
 * StartGame.
 */
#include "play/scenes/intro/intro_scene.h"

#include "services/ads/place_ads_control.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/input/input_broadcaster.h"
#include "services/sound/sound_manager.h"
#include "services/strings/ui_label_localizer.h"
#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/objectfx/engine_extension.h"
#include "data/save/user_data.h"
#include "play/widgets/gallery_ui.h"

using engine::GameObject;

void IntroSceneDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::Intro);
  // The label is optional: an unset or dead handle is passed over.
  if (engine::Text* label = LabelToWaiting.get()) label->gameObject().SetActive(false);

  // The mute setting is read once, now, and not when the sound is due 0.5 seconds later.
  if (!UserData::MutedSfxSound())
    DelegationWorker::CreateReservedJob(SecondsToSound, [] { SoundManager::Instance().PlayEffectSound(LogoSound); });
  // The job may run after the director is gone, so it holds a handle and does nothing if that no
  // longer resolves.
  engine::Handle<IntroSceneDirector> self = handle<IntroSceneDirector>();
  DelegationWorker::CreateReservedJob(SecondsToGame, [self] {
    if (IntroSceneDirector* director = self.get()) director->StartGame();
  });
}

void IntroSceneDirector::OnInput(eInputType inputType) {
  // Where the application cannot quit itself, Escape has no effect.
  if (inputType == eInputType::Escape && engine::Application::CanQuit()) engine::Application::Quit();
}

namespace {

constexpr engine::Color kBackground = engine::Color::FromRgba8(30, 24, 36);
// The logo is 132 x 43 art pixels, at the interface's four units a pixel.
constexpr engine::Vec2 kLogoSize{528, 172};
constexpr float kLogoFadeSeconds = 0.6f;

}  // namespace

void BuildIntroScene() {
  PlaceAdsControl();
  GameObject* camera = gallery::MakeWorldCamera(kBackground);
  GameObject* canvas = gallery::MakeCanvas();

  engine::RectTransform* logoRect = gallery::MakeRect("StudioLogo", &canvas->transform(), {0.5f, 0.5f}, {0, 40}, kLogoSize);
  auto* logo = logoRect->gameObject().AddComponent<engine::Image>();
  logo->SetSprite("Sprites/UI/StudioLogo");
  logo->raycastTarget = false;
  logoRect->gameObject().SetActive(true);
  // Out of the dark with the sound, rather than popping in on the first frame.
  Oakhollow::EngineExtension::FadeInAlpha(logo, kLogoFadeSeconds, 1.f);

  engine::Text* waiting = gallery::MakeLabel("LabelToWaiting", &canvas->transform(), {0.5f, 0.f}, {0, 120}, {600, 60}, "", 32);
  auto* localizer = canvas->AddComponent<UILabelLocalizer>();
  localizer->StringTableName = "UI";
  // The label is made empty and gets its text by this key.
  localizer->LocalizeInfoList.push_back({waiting->handle<engine::Text>(), "UI_LOADING"});

  // Created inactive so that Awake finds LabelToWaiting already set; otherwise the label would not
  // be hidden.
  GameObject* directorObject = GameObject::Create("IntroSceneDirector", nullptr, false);
  directorObject->AddComponent<InputBroadcaster>();
  auto* director = directorObject->AddComponent<IntroSceneDirector>();
  director->LinkedMainCamera = camera->GetComponent<engine::Camera>()->handle<engine::Camera>();
  director->LabelToWaiting = waiting->handle<engine::Text>();
  directorObject->SetActive(true);
}

void RegisterIntroScene() { engine::SceneManager::Register(kIntroSceneName, BuildIntroScene); }
