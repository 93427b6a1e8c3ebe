/*
 * Lays out the character selection scene and carries out the purchase of a locked character.
 * BuildCharacterSelectScene links the widgets first and activates the director last; the
 * director's Awake then loads the save and hands it to CharacterSelectUI. Pressing start on a
 * locked character arrives here as a PurchaseCharacter notification, which leads through a coin
 * check and a question to UnlockCharacter. That step works on a freshly loaded save and passes the
 * result back to the interface.
 */
#include "play/scenes/select/character_select_scene.h"

#include "services/report/report_sections.h"
#include "services/input/input_broadcaster.h"
#include "services/bus/notifications.h"
#include "data/tables/enum_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "world/player/character.h"
#include "play/scenes/select/character_screen.h"
#include "play/scenes/select/character_select_ui.h"
#include "play/popups/message_popup.h"
#include "play/popups/short_of_coins.h"
#include "play/widgets/ui_text.h"

using engine::GameObject;
using engine::Text;
using engine::Vec2;

CharacterSelectSceneDirector* CharacterSelectSceneDirector::Current() {
  return dynamic_cast<CharacterSelectSceneDirector*>(SceneDirector::TryInstance());
}

void CharacterSelectSceneDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::CharacterSelection);
  _user = std::make_shared<UserData>();
  _user->Load();
  if (CharacterSelectUI* ui = UI.get()) {
    // SetUser comes before OnSelect: it builds the grid buttons whose frames OnSelect switches,
    // and supplies the ownership that decides between arrow and price.
    ui->SetUser(engine::Handle<UserData>(_user));
    ui->OnSelect(_user->SelectedCharacter());
  }
  _notiCenter->AddObserver(Notifications::PurchaseCharacter,
                           NotiHandler::Of<&CharacterSelectSceneDirector::OnPurchaseCharacter>(this));
}

void CharacterSelectSceneDirector::OnInput(eInputType inputType) {
  if (inputType == eInputType::Escape) StartGame();
}

void CharacterSelectSceneDirector::OnPurchaseCharacter(int32_t, const NotiParams& parameters) {
  if (parameters.empty() || parameters[0].kind() != NotiParam::Kind::Enum) return;
  // Kept in a member because the unlock runs later, from the popup's yes callback, which carries
  // no argument.
  _typeOnPurchase = parameters[0].AsEnum<eCharacterType>();
  OnPurchaseCompleted();
}

// Nothing has been paid yet at this point: this checks the coins held in memory and then asks. The
// payment happens in UnlockCharacter, which checks again.
void CharacterSelectSceneDirector::OnPurchaseCompleted() {
  if (!_user->HasCoin(CharacterSelectUI::UnlockPrice())) {
    RefuseUnlock();
    return;
  }
  // Coins are never spent without a yes: the question names the price, and the welcome follows the unlock.
  engine::Handle<CharacterSelectSceneDirector> self = handle<CharacterSelectSceneDirector>();
  const std::string question =
      ui::JoinedText(String().Get("UI", "MESSAGE_UNLOCK_CHARACTER1") + " " +
                         ui::GroupedNumber(CharacterSelectUI::UnlockPrice()),
                     String().Get("UI", "MESSAGE_UNLOCK_CHARACTER2"));
  // The answer comes later, so the callbacks hold a handle and do nothing if the director is gone
  // by then. A no has to bring back the start button that OnGameStart hid.
  MessagePopup::YesOrNo(
      question,
      [self] {
        if (CharacterSelectSceneDirector* director = self.get()) director->UnlockCharacter();
      },
      [self] {
        if (CharacterSelectSceneDirector* director = self.get()) director->ShowStartButton();
      });
}

void CharacterSelectSceneDirector::RefuseUnlock() {
  engine::Handle<CharacterSelectSceneDirector> self = handle<CharacterSelectSceneDirector>();
  auto giveBack = [self] {
    if (CharacterSelectSceneDirector* director = self.get()) director->ShowStartButton();
  };
  // Both ways out end in giveBack, the first one after a message, so the hidden start button
  // returns. The first callback uses the static String() and needs no live director.
  TellShortOfCoins(
      [giveBack] { MessagePopup::SimpleMessage(SceneDirector::String().Get("UI", "NOT_SUPPORTED_FEATURE"), giveBack); },
      giveBack);
}

void CharacterSelectSceneDirector::ShowStartButton() {
  if (CharacterSelectUI* ui = UI.get()) ui->ShowStartButton();
}

void CharacterSelectSceneDirector::UnlockCharacter() {
  // The save is the truth: another screen may have spent or earned since this one opened.
  auto user = std::make_shared<UserData>();
  user->Load();
  if (!user->UseCoin(CharacterSelectUI::UnlockPrice())) {
    // The fresh copy is kept even when the payment fails, so that the coins on display match the
    // save.
    _user = std::move(user);
    if (CharacterSelectUI* ui = UI.get()) ui->SetUser(engine::Handle<UserData>(_user));
    RefuseUnlock();
    return;
  }
  // The payment, the new character and its selection go onto one object before a single Save, so
  // they are stored together.
  user->AddCharacter(_typeOnPurchase);
  user->SetCharacter(_typeOnPurchase);
  user->Save();
  _user = std::move(user);
  CharacterSelectUI* ui = UI.get();
  if (!ui) return;
  ui->SetUser(engine::Handle<UserData>(_user));
  ui->OnSelect(_typeOnPurchase);
  // OnSelect leaves the figure alone when the type is already the selected one, as it normally is
  // here. Forcing the change redraws it without the grey that marked it as locked.
  ui->ChangeCharacter(_typeOnPurchase, true);
  // SetUser does not rebuild a grid that already exists, so the bought character's button is
  // updated by itself.
  ui->RefreshCharacterButton(_typeOnPurchase);
  MessagePopup::SimpleMessage(String().Get("UI", "BM_SUCCESS"));
}

namespace {

using namespace character_screen;
using ui::kTop;

// The grid's portraits come out at four screen units per art pixel, like everything else.
constexpr float kGridScale = 4.f / 3.f;

}  // namespace

void BuildCharacterSelectScene() {
  Screen screen = MakeScreen();
  CharacterSelectUI* ui = screen.ui;
  engine::Handle<CharacterSelectUI> uiHandle = ui->handle<CharacterSelectUI>();
  engine::Transform* canvas = &screen.canvas->transform();
  const ui::LabelStyle light{40, ui::kLightInk, true};

  MakeTopBar(screen, "UI_CHARACTERS", [uiHandle] {
    if (CharacterSelectUI* u = uiHandle.get()) u->OnClose();
  });

  // The big view: the figure on the left of the upper half, its speech to the right.
  Character* figure = MakeFigure({-1.75f, 2.78f, 0}, 3.4f);
  ui->SelectedCharacterObject = figure->handle<Character>();
  ui->SelectedCharacterRoot = figure->gameObject().handle();
  ui->SelectedCharacterName = MakeText(screen, "SelectedCharacterName", canvas, kTop, {-175, -396}, {330, 60}, light)
                                  ->handle<Text>();
  MakeSpeechBalloon(screen, kTop, {164, -216}, {384, 236});

  MakeText(screen, "CollectedTitle", canvas, kTop, {180, -354}, {330, 44}, {30, ui::kLightInk}, "UI_COLLECTED");
  ui->CollectCountLabel = MakeText(screen, "CollectCountLabel", canvas, kTop, {140, -398}, {110, 54},
                                   {40, ui::kLightInk, true, 0, engine::TextAnchor::MiddleRight})
                              ->handle<Text>();
  MakeText(screen, "CountSlash", canvas, kTop, {212, -398}, {30, 54}, light)->SetText("/");
  ui->TotalCountLabel = MakeText(screen, "TotalCountLabel", canvas, kTop, {284, -398}, {110, 54},
                                 {40, ui::kLightInk, true, 0, engine::TextAnchor::MiddleLeft})
                            ->handle<Text>();

  GameObject* skillPanel = MakePanel("SkillPanel", canvas, kTop, {0, -488}, {704, 120}, "panel");
  ui->SkillDescLabel = MakeText(screen, "SkillDescLabel", &skillPanel->transform(), ui::kCentre, {0, 2}, {664, 104},
                                {30, ui::kInk, true})
                           ->handle<Text>();

  GameObject* random = MakeButton(screen, "RandomButton", canvas, kTop, {-186, -606}, {316, 96}, "orange_wide", "random",
                                  "UI_RANDOM", [uiHandle] {
                                    if (CharacterSelectUI* u = uiHandle.get()) u->OnRandomSelection();
                                  });
  ui->RandomButtonObject = random->handle();
  MakeStartButton(screen, canvas, kTop, {180, -606}, [uiHandle] {
    if (CharacterSelectUI* u = uiHandle.get()) u->OnGameStart();
  });

  // The grid: four to a row, the default character first.
  MakePanel("GridPanel", canvas, kTop, {0, -968}, {704, 616}, "panel_dark");
  // Four columns of 91 give 364, and 455 is the height SetScrollViewContents works out for twenty
  // characters. Scaled by 4/3 this becomes about 485 by 607, which fits the 704 by 616 panel.
  GameObject* contents = ui::MakeRect("Contents", canvas, kTop, {0, -664}, {4 * 91, 455}, false);
  auto* contentsRect = contents->GetComponent<engine::RectTransform>();
  // With the pivot at the top, a new height extends the grid downwards and leaves its top edge in
  // place.
  contentsRect->pivot = {0.5f, 1.f};
  contents->transform().SetLocalScale({kGridScale, kGridScale, 1});
  contents->SetActive(true);
  CharacterSelectButton* first = CharacterSelectButton::Build(&contents->transform(), ui);
  // The first of four columns centred on zero: -136.5, -45.5, 45.5 and 136.5. The interface reads
  // this x back to place the other columns and replaces the y.
  first->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-1.5f * 91, 0});
  ui->ScrollViewContentsRect = contentsRect->handle<engine::RectTransform>();
  ui->SelectButtonToCopy = first->handle<CharacterSelectButton>();

  // Stays inactive until the camera, the interface and the popup are linked, because Awake already
  // uses UI.
  GameObject* directorObject = GameObject::Create("CharacterSelectSceneDirector", nullptr, false);
  directorObject->AddComponent<InputBroadcaster>();
  auto* director = directorObject->AddComponent<CharacterSelectSceneDirector>();
  director->LinkedMainCamera = screen.camera->handle<engine::Camera>();
  director->UI = uiHandle;
  MakePopups(screen, director->Popup);
  directorObject->SetActive(true);
}

namespace {

class CharacterSelectReportSection : public ReportSection {
 public:
  // Returns false without writing when another scene is running. The values come from the
  // director's copy in memory, and the saved character stands in if the interface is gone.
  bool Write(nlohmann::ordered_json& section) const override {
    CharacterSelectSceneDirector* director = CharacterSelectSceneDirector::Current();
    if (!director) return false;
    UserData& user = director->User();
    CharacterSelectUI* ui = director->UI.get();
    section["selected"] = Oakhollow::EnumName(ui ? ui->SelectedType() : user.SelectedCharacter());
    section["owned"] = user.CharacterCount();
    section["coins"] = user.Coin();
    section["random_mode"] = UserData::IsRandomCharacterSelectionMode();
    return true;
  }
};

}  // namespace

void RegisterCharacterSelectScene() {
  engine::SceneManager::Register(kCharacterSelectSceneName, BuildCharacterSelectScene);
  RegisterReportSection("character_select", [] { return std::make_unique<CharacterSelectReportSection>(); });
}
