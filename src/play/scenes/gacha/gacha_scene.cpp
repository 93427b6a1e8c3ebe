/*
 * Runs the character draw from scene building to exit. BuildGachaScene wires the widgets, popups
 * and handles and then activates the director, whose Awake starts the countdown to PlayGacha. The
 * draw is saved at once, but scheduled jobs reveal it four seconds later, after which Update
 * brings the exit buttons. Play and close both pass through TryAgain, with CheerUp first after a
 * duplicate; a yes there reloads the scene, so anything the next draw needs must be saved by then.
 * Delayed callbacks hold handles and test them when they run, because the director or interface
 * may be gone.
 */
#include "play/scenes/gacha/gacha_scene.h"

#include "services/report/report_sections.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/input/input_broadcaster.h"
#include "data/tables/enum_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/tween/tween_manager.h"
#include "data/gamedata/game_data.h"
#include "foundation/objectfx/engine_extension.h"
#include "world/player/character.h"
#include "play/scenes/select/character_screen.h"
#include "play/scenes/select/character_select_ui.h"
#include "play/popups/message_popup.h"
#include "play/popups/short_of_coins.h"
#include "play/widgets/ui_text.h"

using engine::GameObject;
using engine::Text;
using engine::Vec2;

namespace {

// One second after the last number of CountDownToReveal, which comes at 3. A shorter delay would
// bring the result in during the count.
constexpr float kSecondsToResult = 4.f;
// Counted from the result, so the buttons come about 5.5 seconds after the draw.
constexpr float kSecondsToExitButtons = 1.5f;
constexpr float kBackLightSeconds = 0.4f;

// The record's field holds a key into the "Character" string table, not the text itself. Without a
// record the text is empty.
std::string CharacterText(const Oakhollow::GameInfoRecord* record, const char* field) {
  if (!record) return {};
  return SceneDirector::String().Get("Character", record->GetFieldData<std::string>(field));
}

}  // namespace

// Null when there is no director and also when the current one belongs to another scene.
GachaSceneDirector* GachaSceneDirector::Current() {
  return dynamic_cast<GachaSceneDirector*>(SceneDirector::TryInstance());
}

void GachaSceneDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::Gacha);
  // Loaded before the interface receives the user data, so whatever it reads is the saved state.
  _user->Load();
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  if (CharacterSelectUI* ui = UI.get()) {
    ui->SetUser(engine::Handle<UserData>(_user));
    ui->OnReadyForGacha();
    ui->CountDownToGacha([self] {
      if (GachaSceneDirector* director = self.get()) director->PlayGacha();
    });
    ui->OnPlayInGacha = [self] {
      if (GachaSceneDirector* director = self.get()) director->OnPlayButton();
    };
    ui->OnCloseInGacha = [self] {
      if (GachaSceneDirector* director = self.get()) director->OnCloseInGacha();
    };
  }
  // The light and the result label stay hidden until the delayed job in ShowGachaResult turns them
  // on.
  if (GameObject* light = BackLightObject.get()) light->SetActive(false);
  if (Text* label = ResultLabel.get()) label->gameObject().SetActive(false);
}

void GachaSceneDirector::OnInput(eInputType inputType) {
  if (inputType != eInputType::Escape) return;
  CharacterSelectUI* ui = UI.get();
  GameObject* start = ui ? ui->StartButtonObject.get() : nullptr;
  // Escape counts only while the start button is switched on, so the key cannot leave the scene
  // before the button could.
  if (start && start->activeSelf()) StartGame();
}

void GachaSceneDirector::Update() {
  // The wait rests at -1 until the reveal sets it to 1.5, then shrinks by each frame's time: at
  // 0.016 seconds a frame it runs out on the 94th. Putting it back to -1 makes ShowExitButtons run
  // once per reveal.
  if (_exitButtonsWait < 0) return;
  _exitButtonsWait -= engine::Time::deltaTime();
  if (_exitButtonsWait > 0 || !_needsToShowExitButtons) return;
  _exitButtonsWait = -1;
  if (CharacterSelectUI* ui = UI.get()) ui->ShowExitButtons();
}

// Settles and saves the outcome before the show begins, so closing the game during the four-second
// reveal does not undo the draw.
void GachaSceneDirector::PlayGacha() {
  // Without the price there is no draw, and so nothing to console.
  if (!_user->HasCoin(GameData::BM::CoinForNewCharacter())) {
    RefuseForWantOfCoins();
    return;
  }
  // The call returns the character and reports through _isSuccess whether it is new. The reveal
  // and both exit buttons read that flag later.
  _drawn = _user->GachaCharacter(_isSuccess);
  _outcome = _isSuccess ? eOutcome::Success : eOutcome::Duplicate;
  const Oakhollow::GameInfoRecord* record = GameData::CharacterInfo(_drawn);
  const std::string name = CharacterText(record, "CharacterName");
  std::string desc = CharacterText(record, "SkillDesc");
  std::string speech = CharacterText(record, "Speech");
  // A duplicate keeps the drawn character's name; only the speech and the skill text give way to
  // the consoling ones.
  if (!_isSuccess) {
    speech = String().Get("UI", "GACHA_FAIL_NEW_CHARACTER_SPEECH");
    desc = String().Get("UI", "GACHA_FAIL_NEW_CHARACTER_DESC");
  }
  _needsToShowExitButtons = true;
  _user->Save();
  if (CharacterSelectUI* ui = UI.get()) ui->RefreshCoins();
  ShowGachaResult(_drawn, name, desc, speech);
}

// Schedules no reveal and leaves _needsToShowExitButtons false, so the popup is what leads onward.
// Both answers end in StartGame: no at once, yes after a second message is confirmed.
void GachaSceneDirector::RefuseForWantOfCoins() {
  _outcome = eOutcome::NotEnoughCoins;
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  auto leave = [self] {
    if (GachaSceneDirector* director = self.get()) director->StartGame();
  };
  TellShortOfCoins(
      [leave] { MessagePopup::SimpleMessage(SceneDirector::String().Get("UI", "NOT_SUPPORTED_FEATURE"), leave); },
      leave);
}

// Changes the figure at once but holds back the texts, label, panel and light for the delayed job.
// The job copies the strings, since the caller's own are gone when it runs.
void GachaSceneDirector::ShowGachaResult(eCharacterType selectedCharacter, const std::string& name,
                                         const std::string& skillDesc, const std::string& speech) {
  if (Character* figure = CharacterObject.get()) {
    figure->ChangeCharacterLook(selectedCharacter);
    figure->ShowResurrectionEffect(2.5f, 0.5f, 2.f);
  }
  CountDownToReveal();
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  DelegationWorker::CreateReservedJob(kSecondsToResult, [self, selectedCharacter, name, skillDesc, speech] {
    GachaSceneDirector* director = self.get();
    if (!director) return;
    if (CharacterSelectUI* ui = director->UI.get()) ui->OnResultGacha(selectedCharacter, name, skillDesc, speech);
    if (Text* label = director->ResultLabel.get()) {
      label->SetText(director->String().Get("UI", director->_isSuccess ? "UI_GACHA_NEW" : "UI_GACHA_DUPLICATE"));
      label->gameObject().SetActive(true);
      Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(&label->gameObject(), 0.25f);
    }
    if (GameObject* panel = director->SkillPanelObject.get()) panel->SetActive(true);
    if (GameObject* light = director->BackLightObject.get()) {
      light->SetActive(true);
      // Reset first, so the rays grow from a tenth of their size to double within 0.4 seconds and
      // not from the scale they happen to have.
      light->transform().SetLocalScale({0.1f, 0.1f, 1});
      engine::Tweens().Scale(light, {2, 2, 1}, kBackLightSeconds).SetEase(engine::Ease::InOutQuad);
    }
    // This starts the countdown in Update; before the reveal the exit buttons have nothing to wait
    // for.
    director->_exitButtonsWait = kSecondsToExitButtons;
  });
}

// The figure rises out of its line of light while the count runs down to the reveal, one beep a number.
void GachaSceneDirector::CountDownToReveal() {
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  // Static, so the jobs can read the array after this method has returned.
  static constexpr const char* kNumbers[] = {"3", "2", "1"};
  for (int i = 0; i < 3; ++i) {
    // All three jobs are scheduled together: i = 0 shows "3" after one second, i = 1 shows "2"
    // after two, and i = 2 shows "1" after three.
    DelegationWorker::CreateReservedJob(static_cast<float>(i + 1), [self, i] {
      GachaSceneDirector* director = self.get();
      CharacterSelectUI* ui = director ? director->UI.get() : nullptr;
      Text* label = ui ? ui->CountDownLabel.get() : nullptr;
      if (!label) return;
      label->SetText(kNumbers[i]);
      label->gameObject().SetActive(true);
      Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(&label->gameObject(), 0.25f);
      ui->SoundOnCountDown();
    });
  }
  // Uses the same delay as the result, so the last digit goes when the result comes.
  DelegationWorker::CreateReservedJob(kSecondsToResult, [self] {
    GachaSceneDirector* director = self.get();
    CharacterSelectUI* ui = director ? director->UI.get() : nullptr;
    if (Text* label = ui ? ui->CountDownLabel.get() : nullptr) label->gameObject().SetActive(false);
  });
}

// Starting the game is handed on as the cancel action: it happens when the player declines another
// draw or cannot pay for one.
void GachaSceneDirector::OnPlayButton() {
  engine::Handle<CharacterSelectUI> ui = UI;
  auto play = [ui] {
    if (CharacterSelectUI* u = ui.get()) u->OnGameStart();
  };
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  if (_isSuccess) {
    TryAgain(play);
  } else {
    // The consolation comes before the offer because its coins count towards the price. Were the
    // price 100, a player with 80 coins and a consolation of 20 would still be asked.
    CheerUp([self, play] {
      if (GachaSceneDirector* director = self.get()) director->TryAgain(play);
    });
  }
}

// Follows the same path as OnPlayButton with OnClose as the last step, so a change to the order of
// popups concerns both methods.
void GachaSceneDirector::OnCloseInGacha() {
  engine::Handle<CharacterSelectUI> ui = UI;
  auto close = [ui] {
    if (CharacterSelectUI* u = ui.get()) u->OnClose();
  };
  engine::Handle<GachaSceneDirector> self = handle<GachaSceneDirector>();
  if (_isSuccess) {
    TryAgain(close);
  } else {
    CheerUp([self, close] {
      if (GachaSceneDirector* director = self.get()) director->TryAgain(close);
    });
  }
}

// Offers another draw only to a player who can pay for it. With too few coins no popup appears and
// onCancel runs at once; it may be empty.
void GachaSceneDirector::TryAgain(std::function<void()> onCancel) {
  const int price = GameData::BM::CoinForNewCharacter();
  if (!_user->HasCoin(price)) {
    if (onCancel) onCancel();
    return;
  }
  const std::string message =
      ui::JoinedText(ui::JoinedText(std::to_string(price), String().Get("UI", "GACHA_TRY_AGAIN1")),
                     String().Get("UI", "GACHA_TRY_AGAIN2"));
  // A yes never runs onCancel. The reload builds a new director, which reads the user data from
  // the save again.
  MessagePopup::YesOrNo(message, [] { engine::SceneManager::LoadScene(kGachaSceneName); }, std::move(onCancel));
}

// Adds and saves the coins before the popup opens, so they do not depend on its being confirmed.
// The confirm button only leads on to onNextAction.
void GachaSceneDirector::CheerUp(std::function<void()> onNextAction) {
  // Kept in a field because the report section shows the amount too.
  _consolationCoins = GameData::BM::GetCoinForGachaFail();
  _user->AddCoin(_consolationCoins);
  _user->Save();
  if (CharacterSelectUI* ui = UI.get()) ui->RefreshCoins();
  CoinPopup.Show(String().Get("UI", "GACHA_FAIL_CHEER_UP"), _consolationCoins, std::move(onNextAction));
}

namespace {

using namespace character_screen;
using ui::kTop;

// The figure stands in the middle of the screen, five times its size.
constexpr engine::Vec3 kFigureFeet{0, -0.9f, 0};
constexpr float kFigureScale = 5.f;

}  // namespace

void BuildGachaScene() {
  Screen screen = MakeScreen();
  CharacterSelectUI* ui = screen.ui;
  engine::Handle<CharacterSelectUI> uiHandle = ui->handle<CharacterSelectUI>();
  engine::Transform* canvas = &screen.canvas->transform();
  MakeTopBar(screen, "UI_GACHA_TITLE", {});

  // The rays behind the drawn character, drawn before it.
  GameObject* light = GameObject::Create("BackLight", nullptr, false);
  // With the feet at -0.9 the rays are centred at height 0.85, behind the figure's body and not
  // its feet.
  light->transform().SetPosition({kFigureFeet.x, kFigureFeet.y + 1.75f, 1});
  auto* rays = light->AddComponent<engine::SpriteRenderer>();
  rays->SetSprite("Sprites/UI/Panels#backlight");
  rays->SetSortingLayerName("Player");
  rays->sortingOrder = -10;
  rays->color = engine::Color{1, 0.95f, 0.7f, 0.85f};

  Character* figure = MakeFigure(kFigureFeet, kFigureScale);
  // A placeholder look until ShowGachaResult puts the drawn character in its place.
  figure->ChangeCharacterLook(eCharacterType::Pelko);
  ui->SelectedCharacterObject = figure->handle<Character>();
  ui->SelectedCharacterRoot = figure->gameObject().handle();

  Text* result = MakeText(screen, "ResultLabel", canvas, kTop, {0, -168}, {640, 76}, {52, ui::kGold, true, 3});
  MakeSpeechBalloon(screen, kTop, {0, -300}, {600, 170});
  // Above the figure, where the balloon comes after the count: the digits never cover its face.
  Text* countDown = MakeText(screen, "CountDownLabel", canvas, kTop, {0, -330}, {300, 220}, {150, ui::kGold, true, 4});
  ui->CountDownLabel = countDown->handle<Text>();

  ui->SelectedCharacterName =
      MakeText(screen, "SelectedCharacterName", canvas, kTop, {0, -784}, {600, 68}, {46, ui::kLightInk, true})->handle<Text>();
  GameObject* skillPanel = MakePanel("SkillPanel", canvas, kTop, {0, -904}, {680, 150}, "panel");
  ui->SkillDescLabel = MakeText(screen, "SkillDescLabel", &skillPanel->transform(), ui::kCentre, {0, 2}, {630, 130},
                                {32, ui::kInk, true})
                           ->handle<Text>();
  // The texts come with the result; their panel waits hidden.
  skillPanel->SetActive(false);

  GameObject* close = MakeButton(screen, "CloseButton", canvas, kTop, {-186, -1084}, {316, 96}, "red_wide", "home", "",
                                 [uiHandle] {
                                   if (CharacterSelectUI* u = uiHandle.get()) u->OnCloseInGachaScene();
                                 });
  ui->CloseButtonObject = close->handle();
  MakeStartButton(screen, canvas, kTop, {180, -1084}, [uiHandle] {
    if (CharacterSelectUI* u = uiHandle.get()) u->OnPlayInGachaScene();
  });

  // Created inactive and activated only as the last step: Awake uses the interface, light and
  // label handles, so they must be set before it runs.
  GameObject* directorObject = GameObject::Create("GachaSceneDirector", nullptr, false);
  directorObject->AddComponent<InputBroadcaster>();
  auto* director = directorObject->AddComponent<GachaSceneDirector>();
  director->LinkedMainCamera = screen.camera->handle<engine::Camera>();
  director->UI = uiHandle;
  director->CharacterObject = figure->handle<Character>();
  director->BackLightObject = light->handle();
  director->ResultLabel = result->handle<Text>();
  director->SkillPanelObject = skillPanel->handle();
  MakeCoinPopup(screen, director->CoinPopup, [] {
    // Looks the director up at the press, so after a change of scene the button finds null and
    // does nothing.
    if (auto* d = GachaSceneDirector::Current()) d->OnConfirmedBonusCoinPopup();
  });
  MakePopups(screen, director->Popup);
  directorObject->SetActive(true);
}

namespace {

std::string_view OutcomeName(GachaSceneDirector::eOutcome outcome) {
  using O = GachaSceneDirector::eOutcome;
  // Without a default case a compiler can warn when a new outcome has no name here. The return
  // below serves only values outside the enum.
  switch (outcome) {
    case O::Pending: return "Pending";
    case O::NotEnoughCoins: return "NotEnoughCoins";
    case O::Success: return "Success";
    case O::Duplicate: return "Duplicate";
  }
  return "Pending";
}

class GachaReportSection : public ReportSection {
 public:
  bool Write(nlohmann::ordered_json& section) const override {
    GachaSceneDirector* director = GachaSceneDirector::Current();
    // In any other scene the section is left untouched and false is returned.
    if (!director) return false;
    UserData& user = director->User();
    section["outcome"] = OutcomeName(director->Outcome());
    // The drawn character has a default value from the start, so without this test the report
    // would name a character nobody drew while the outcome is Pending or NotEnoughCoins.
    if (director->Outcome() == GachaSceneDirector::eOutcome::Success ||
        director->Outcome() == GachaSceneDirector::eOutcome::Duplicate)
      section["drawn"] = Oakhollow::EnumName(director->Drawn());
    section["consolation_coins"] = director->ConsolationCoins();
    section["selected"] = Oakhollow::EnumName(user.SelectedCharacter());
    section["owned"] = user.CharacterCount();
    section["coins"] = user.Coin();
    return true;
  }
};

}  // namespace

// Ties the builder to the name that TryAgain loads, so this has to run before the scene is first
// requested. The report gets a factory, and the section finds the current director at each Write.
void RegisterGachaScene() {
  engine::SceneManager::Register(kGachaSceneName, BuildGachaScene);
  RegisterReportSection("gacha", [] { return std::make_unique<GachaReportSection>(); });
}
