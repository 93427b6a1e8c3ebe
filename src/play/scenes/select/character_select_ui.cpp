/*
 * Shows the characters, keeps track of the chosen one and runs the buttons of the selection and
 * draw screens. SetUser supplies the save data and fills the grid once; a grid button then calls
 * OnSelect, which updates the big view and the start button. OnGameStart either stores an owned
 * character and leaves, or notifies the director, which answers by handing back new user data or
 * the start button. Widgets are held by handle and looked up when used, so a missing one is
 * skipped. The draw scene uses the same component through its own staged methods.
 */
#include "play/scenes/select/character_select_ui.h"

#include <array>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "data/tables/enum_registry.h"
#include "engine/io/log.h"
#include "engine/ui/button.h"
#include "data/gamedata/game_data.h"
#include "foundation/objectfx/engine_extension.h"
#include "world/player/character.h"
#include "data/save/user_data.h"
#include "play/directors/scene_director.h"
#include "play/widgets/ui_builder.h"
#include "play/widgets/ui_text.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr const char* kNormalClick = "Sounds/UI/NormalButtonClick";
constexpr const char* kStartClick = "Sounds/UI/StartButtonClick";
constexpr float kPopSeconds = 0.25f;
constexpr int kColumns = 4;
// Sizes the content, while kRowStep spaces the buttons: twenty characters give a height of 5 * 90
// + 5 = 455, but the first and last rows lie 4 * 87 = 348 apart.
constexpr float kRowHeight = 90;
constexpr float kColumnStep = 91;
constexpr float kRowStep = 87;

// Colour and grey portraits by value; the default character has no grey one.
constexpr std::array<const char*, kCharacterTypeCount> kPortraits = {
    "Pelko", "BlackGirl", "Black", "WhiteGirl", "White", "Hitter", "Pierrot", "Cow", "Qura", "Indiworm",
    "Armor", "Mummy", "Sancho", "Shinobi", "Pig", "Thai", "Viking", "Zombie", "Eskimo", "Skullky"};
// Indexed by the same enum value as kPortraits, so both tables must keep one order. The suffix is
// not spelt alike throughout, so a grey name cannot be derived from the colour one. If
// kCharacterTypeCount grows without new names, the added entries are null pointers, which must not
// reach the std::string in PortraitName.
constexpr std::array<const char*, kCharacterTypeCount> kGrayPortraits = {
    "Pelko", "BlackGirl_GRAY", "Black_Gray", "WhiteGirl_GRAY", "White_GRAY", "Hitter_GRAY", "Pierrot_GRAY",
    "Cow_GRAY", "Qura_GRAY", "Indiworm_GRAY", "Armor_GRAY", "Mummy_GRAY", "Sancho_GRAY", "Shinobi_GRAY",
    "Pig_GRAY", "Thai_GRAY", "Viking_GRAY", "Zombie_GRAY", "Eskimo_GRAY", "Skullky_GRAY"};

void SetActive(const engine::Handle<GameObject>& object, bool active) {
  if (GameObject* g = object.get()) g->SetActive(active);
}

// For a handle to a component this switches the whole object that carries it; a handle to a
// GameObject picks the plain overload above.
template <class T>
void SetActive(const engine::Handle<T>& component, bool active) {
  if (T* c = component.get()) c->gameObject().SetActive(active);
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->SetText(text);
}

void Pop(GameObject* target) {
  if (!target) return;
  target->SetActive(true);
  Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(target, kPopSeconds);
}

GameObject* Badge(const std::string& name, engine::Transform* parent, const std::string& sprite, Vec2 size,
                 Vec2 position = {}) {
  return &ui::MakeImage(name, parent, ui::kCentre, position, size, sprite)->gameObject();
}

}  // namespace

std::string PortraitName(eCharacterType type, bool gray) {
  const int value = static_cast<int>(type);
  // The range check guards the array access. Value 7 gives "Cow" or "Cow_GRAY"; -1 or 20 gives an
  // empty name.
  if (value < 0 || value >= kCharacterTypeCount) return {};
  return gray ? kGrayPortraits[static_cast<size_t>(value)] : kPortraits[static_cast<size_t>(value)];
}

// --- The grid button ---

CharacterSelectButton* CharacterSelectButton::Build(engine::Transform* parent, CharacterSelectUI* parentUI) {
  GameObject* g = ui::MakeRect("CharacterSelectButton", parent, ui::kCentre, {}, {88, 86}, false);
  // One art pixel of the 30-pixel rings is three units here; the grid's scale makes it the screen's four.
  GameObject* frameDefault = Badge("FrameOnDefault", &g->transform(), "Sprites/UI/Badges#frame_default", {90, 90});
  GameObject* frameSelect = Badge("FrameOnSelect", &g->transform(), "Sprites/UI/Badges#frame_select", {96, 96});
  GameObject* portrait = Badge("Potrait", &g->transform(), "", {84, 84});
  GameObject* medal = Badge("MedalObject", &g->transform(), "Sprites/UI/Badges#medal", {36, 36}, {30, -28});
  GameObject* lock = Badge("LockObject", &g->transform(), "Sprites/UI/Badges#lock", {36, 36}, {-30, -28});
  frameSelect->SetActive(false);
  // Set switches the lock both ways but the medal only on, so the medal depends on being off from
  // the start.
  medal->SetActive(false);
  lock->SetActive(false);

  auto* hit = g->AddComponent<engine::Image>();
  hit->color = engine::Color{1, 1, 1, 0};
  auto* button = g->AddComponent<engine::Button>();
  button->targetGraphic = portrait->GetComponent<engine::Image>();
  auto* self = g->AddComponent<CharacterSelectButton>();
  if (parentUI) self->ParentUI = parentUI->handle<CharacterSelectUI>();
  self->FrameOnDefault = frameDefault->handle();
  self->FrameOnSelect = frameSelect->handle();
  self->Potrait = portrait->GetComponent<engine::Image>()->handle<engine::Image>();
  self->MedalObject = medal->handle();
  self->LockObject = lock->handle();
  engine::Handle<CharacterSelectButton> handle = self->handle<CharacterSelectButton>();
  button->AddListener([handle] {
    if (CharacterSelectButton* b = handle.get()) b->OnSelect();
  });
  g->SetActive(true);
  return self;
}

void CharacterSelectButton::Set(eCharacterType type, const std::string& atlas) {
  Type = type;
  const CharacterSelectUI* parentUI = ParentUI.get();
  // Without a parent the character counts as not owned, which gives the grey portrait and the
  // lock.
  const bool owned = parentUI && parentUI->HasCharacter(type);
  if (engine::Image* portrait = Potrait.get()) portrait->SetSprite(atlas + "#" + PortraitName(type, !owned));
  SetActive(LockObject, !owned);
  if (parentUI && parentUI->IsClearedCharacter(type)) SetActive(MedalObject, true);
}

void CharacterSelectButton::OnSelect() {
  if (CharacterSelectUI* parentUI = ParentUI.get()) parentUI->OnSelect(Type);
}

// --- The interface ---

int CharacterSelectUI::UnlockPrice() { return GameData::BM::CoinForCharacterUnlock(); }

// Runs at the start and again after an unlock attempt. Counts, coins and the random flag are read
// anew each time, but the grid is filled just by the first call that finds its content and
// template.
void CharacterSelectUI::SetUser(engine::Handle<UserData> handle) {
  _userData = std::move(handle);
  if (UserData* user = _userData.get()) {
    SetText(CollectCountLabel, std::to_string(user->CharacterCount()));
    SetText(TotalCountLabel, std::to_string(kCharacterTypeCount));
  }
  _toggledRandomSelection = UserData::IsRandomCharacterSelectionMode();
  RefreshCoins();
  SetScrollViewContents(kCharacterTypeCount);
}

void CharacterSelectUI::RefreshCoins() {
  if (const UserData* user = _userData.get()) SetText(CoinLabel, ui::GroupedNumber(user->Coin()));
}

void CharacterSelectUI::SetScrollViewContents(int totalCharacterCount) {
  engine::RectTransform* content = ScrollViewContentsRect.get();
  CharacterSelectButton* templateButton = SelectButtonToCopy.get();
  // A filled table means the grid exists; stopping here prevents a second set of buttons when
  // SetUser is called again. RefreshCharacterButton handles later changes.
  if (!content || !templateButton || !_characterButtonTable.empty()) return;
  // Rounds up so that a partly filled last row still counts: 20 characters give 23 / 4 = 5 rows,
  // 21 would give 6.
  const int rows = (totalCharacterCount + kColumns - 1) / kColumns;
  content->sizeDelta.y = static_cast<float>(rows) * kRowHeight + 5;

  auto* templateRect = templateButton->GetComponent<engine::RectTransform>();
  const float x0 = templateRect->anchoredPosition().x;
  // For five rows this is 225 - 54 = 171, measured from the content's centre, so the rows lie at
  // 171, 84, -3, -90 and -177.
  const float top = static_cast<float>(rows) * kRowHeight * 0.5f - 54;
  templateRect->SetAnchoredPosition({x0, top});
  const engine::Vec3 scale = templateButton->transform().localScale();

  const std::vector<eCharacterType> sorted = GameData::SortedCharacterEnumArray();
  size_t next = 1;  // the first place belongs to the default character, which the template shows
  for (int i = 0; i < rows && next < sorted.size(); ++i) {
    for (int j = 0; j < kColumns && next < sorted.size(); ++j) {
      // The template occupies this cell. Skipping it leaves next at 1, so sorted[1] lands in the
      // second column.
      if (i == 0 && j == 0) continue;
      CharacterSelectButton* copy = CharacterSelectButton::Build(&content->transform(), this);
      copy->transform().SetLocalPosition(engine::Vec3::Zero());
      copy->transform().SetLocalScale(scale);
      copy->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
          {x0 + kColumnStep * static_cast<float>(j), top - kRowStep * static_cast<float>(i)});
      const eCharacterType type = sorted[next++];
      copy->gameObject().SetName("Button_" + Oakhollow::EnumName(type));
      copy->Set(type, PotraitAtlas);
      // The template is not entered in this table, which is why RefreshCharacterButton looks at it
      // separately.
      _characterButtonTable[type] = copy->handle<CharacterSelectButton>();
    }
  }
  templateButton->gameObject().SetName("Button_" + Oakhollow::EnumName(eCharacterType::Pelko));
  templateButton->Set(eCharacterType::Pelko, PotraitAtlas);
}

bool CharacterSelectUI::HasCharacter(eCharacterType type) const {
  const UserData* user = _userData.get();
  return user && user->HasCharacter(type);
}

bool CharacterSelectUI::IsClearedCharacter(eCharacterType type) const {
  const UserData* user = _userData.get();
  return user && user->IsCleared(type);
}

void CharacterSelectUI::OnSelect(eCharacterType type) {
  SoundManager::Instance().PlayEffectSound(kNormalClick);
  // This clears the flag of this object; the stored random mode is switched off in OnGameStart.
  _toggledRandomSelection = false;
  ChangeCharacter(type, false);
  ShowStartButton();
  if (engine::RectTransform* content = ScrollViewContentsRect.get()) {
    // Goes through the children and not the table, so the template's frames are switched as well.
    for (int i = 0; i < content->transform().childCount(); ++i) {
      auto* button = content->transform().GetChild(i)->gameObject().GetComponent<CharacterSelectButton>();
      if (!button) continue;
      const bool chosen = button->Type == type;
      SetActive(button->FrameOnSelect, chosen);
      SetActive(button->FrameOnDefault, !chosen);
    }
  }
}

void CharacterSelectUI::ShowStartButton() {
  SetActive(StartButtonObject, true);
  const bool owned = HasCharacter(_selectedType);
  SetActive(LockIconObject, !owned);
  SetActive(PriceLabel, !owned);
  SetActive(PriceCoinLabel, !owned);
  SetActive(ArrowImageObject, owned);
  if (!owned) {
    SetText(PriceLabel, SceneDirector::String().Get("UI", "BM_PRICE"));
    SetText(PriceCoinLabel, ui::GroupedNumber(UnlockPrice()));
  }
  RefreshCoins();
}

void CharacterSelectUI::ChangeCharacter(eCharacterType type, bool bForce) {
  Oakhollow::GameInfoRecord* record = GameData::CharacterInfo(type);
  // Leaving here keeps the previous texts, figure and _selectedType, so a type without a record
  // does not become the selection.
  if (!record) {
    engine::Log::Error("[CharacterSelectUI]not found character info - " + Oakhollow::EnumName(type));
    return;
  }
  StringTable& strings = SceneDirector::String();
  SetText(SelectedCharacterName, strings.Get("Character", record->GetFieldData<std::string>("CharacterName")));
  SetText(SpeechLabel, strings.Get("Character", record->GetFieldData<std::string>("Speech")));
  SetText(SkillDescLabel, strings.Get("Character", record->GetFieldData<std::string>("SkillDesc")));
  // The texts above are refreshed even for the same type; the figure is redrawn just for a new
  // type or when forced, as after an unlock has changed ownership.
  if (type == _selectedType && !bForce) return;
  if (Character* figure = SelectedCharacterObject.get()) {
    figure->ChangeCharacterLook(type);
    // Grey goes on after the look, since it has to apply to the new character's sprites.
    if (!HasCharacter(type)) figure->SetGraySprite();
  }
  _selectedType = type;
}

void CharacterSelectUI::RefreshCharacterButton(eCharacterType type) {
  auto it = _characterButtonTable.find(type);
  if (it != _characterButtonTable.end()) {
    if (CharacterSelectButton* button = it->second.get()) button->Set(type, PotraitAtlas);
  } else if (CharacterSelectButton* templateButton = SelectButtonToCopy.get(); templateButton && templateButton->Type == type) {
    templateButton->Set(type, PotraitAtlas);
  }
}

void CharacterSelectUI::OnGameStart() {
  if (HasCharacter(_selectedType)) {
    // Loads the save afresh instead of using the handle, so that changes stored since this screen
    // opened are not overwritten by older values.
    UserData user;
    user.Load();
    user.SetCharacter(_selectedType);
    UserData::DisableRandomCharacterSelectionMode();
    user.Save();
    OnClose();
    return;
  }
  // Hidden before the notification, so that a ShowStartButton called in answer is not undone, and
  // a second press cannot start another purchase meanwhile.
  SetActive(StartButtonObject, false);
  SceneDirector::Notification().Send(Notifications::PurchaseCharacter, {_selectedType});
  SoundManager::Instance().PlayEffectSound(kNormalClick);
}

void CharacterSelectUI::OnRandomSelection() {
  SoundManager::Instance().PlayEffectSound(kStartClick);
  UserData::SetRandomCharacter();
  _toggledRandomSelection = true;
  OnClose();
}

// The common way out for back, random and an owned start. It saves nothing itself, so callers
// store their choice first.
void CharacterSelectUI::OnClose() {
  SoundManager::Instance().PlayEffectSound(kStartClick);
  SceneDirector::Instance()->StartGame();
}

// --- The draw scene ---

void CharacterSelectUI::OnReadyForGacha() {
  // Clears the stage for the draw. CountDownToGacha brings back the figure, OnResultGacha the
  // speech, name and description, and ShowExitButtons the two exits; the random button stays
  // hidden.
  SetActive(StartButtonObject, false);
  SetActive(SelectedCharacterRoot, false);
  SetActive(SelectedCharacterName, false);
  SetActive(SkillDescLabel, false);
  SetActive(SpeechBaloonRoot, false);
  SetActive(CloseButtonObject, false);
  SetActive(RandomButtonObject, false);
}

void CharacterSelectUI::CountDownToGacha(std::function<void()> onFinish) {
  SetActive(CountDownLabel, false);
  engine::Handle<CharacterSelectUI> self = handle<CharacterSelectUI>();
  DelegationWorker::CreateReservedJob(1.f, [self, onFinish = std::move(onFinish)] {
    CharacterSelectUI* ui = self.get();
    // If the interface is gone by the time the job runs, onFinish is not called either, so a
    // caller cannot count on it.
    if (!ui) return;
    SetActive(ui->SelectedCharacterRoot, true);
    if (onFinish) onFinish();
  });
}

void CharacterSelectUI::SoundOnCountDown() { SoundManager::Instance().PlayEffectSound("Sounds/SFX/countdown_beep"); }

// The caller supplies the texts, and _selectedType is set directly, without ChangeCharacter, so
// the figure's look is not touched here. Speech appears at once, the name after 0.5 and the
// description after 0.65.
void CharacterSelectUI::OnResultGacha(eCharacterType type, const std::string& name, const std::string& desc,
                                      const std::string& speech) {
  _selectedType = type;
  SetText(SpeechLabel, speech);
  Pop(SpeechBaloonRoot.get());
  engine::Handle<CharacterSelectUI> self = handle<CharacterSelectUI>();
  DelegationWorker::CreateReservedJob(0.5f, [self, name] {
    if (CharacterSelectUI* ui = self.get(); ui && ui->SelectedCharacterName.get()) {
      SetText(ui->SelectedCharacterName, name);
      Pop(&ui->SelectedCharacterName->gameObject());
    }
  });
  DelegationWorker::CreateReservedJob(0.65f, [self, desc] {
    if (CharacterSelectUI* ui = self.get(); ui && ui->SkillDescLabel.get()) {
      SetText(ui->SkillDescLabel, desc);
      Pop(&ui->SkillDescLabel->gameObject());
    }
  });
}

void CharacterSelectUI::ShowExitButtons() {
  Pop(StartButtonObject.get());
  Pop(CloseButtonObject.get());
}

void CharacterSelectUI::OnPlayInGachaScene() {
  // Taken out and cleared before the call, so it runs once for each time it is set. Clearing first
  // also keeps a new callback that the action itself may store.
  std::function<void()> action = std::move(OnPlayInGacha);
  OnPlayInGacha = nullptr;
  if (action) action();
}

void CharacterSelectUI::OnCloseInGachaScene() {
  std::function<void()> action = std::move(OnCloseInGacha);
  OnCloseInGacha = nullptr;
  if (action) action();
}
