#pragma once
// The character screen's interface: the grid of portrait buttons, the big figure with its name, speech
// and skill text, the start button with the lock and price of a locked character, and random mode. The
// draw scene uses the same interface with its countdown, result and two exit buttons.
#include <functional>
#include <map>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "data/gamedata/character_type.h"

class Character;
class CharacterSelectUI;
class UserData;

// The portrait sprite of a character in "Sprites/UI/Portraits"; empty for a value that is no character.
std::string PortraitName(eCharacterType type, bool gray);

class CharacterSelectButton : public engine::Behaviour {
 public:
  eCharacterType Type = eCharacterType::Pelko;
  engine::Handle<CharacterSelectUI> ParentUI;
  engine::Handle<engine::GameObject> FrameOnDefault;
  engine::Handle<engine::GameObject> FrameOnSelect;
  engine::Handle<engine::Image> Potrait;
  engine::Handle<engine::GameObject> MedalObject;
  engine::Handle<engine::GameObject> LockObject;

  // A grid button under `parent`: frames, portrait, medal, lock, and a press that selects its character.
  static CharacterSelectButton* Build(engine::Transform* parent, CharacterSelectUI* parentUI);

  void Set(eCharacterType type, const std::string& atlas);
  void OnSelect();
};

class CharacterSelectUI : public engine::Behaviour {
 public:
  static constexpr const char* PotraitAtlasPath = "Sprites/UI/Portraits";

  engine::Handle<engine::GameObject> SelectedCharacterRoot;
  engine::Handle<engine::Text> SelectedCharacterName;
  engine::Handle<engine::Text> SpeechLabel;
  engine::Handle<engine::Text> SkillDescLabel;
  engine::Handle<engine::GameObject> StartButtonObject;
  engine::Handle<engine::GameObject> ArrowImageObject;
  engine::Handle<engine::Text> PriceLabel;
  // The coins a locked character costs, shown beside the price label.
  engine::Handle<engine::Text> PriceCoinLabel;
  engine::Handle<Character> SelectedCharacterObject;
  engine::Handle<engine::RectTransform> ScrollViewContentsRect;
  engine::Handle<CharacterSelectButton> SelectButtonToCopy;
  std::string PotraitAtlas = PotraitAtlasPath;
  engine::Handle<engine::Text> CollectCountLabel;
  engine::Handle<engine::Text> TotalCountLabel;
  engine::Handle<engine::Text> CoinLabel;
  engine::Handle<engine::GameObject> LockIconObject;
  engine::Handle<engine::GameObject> RandomButtonObject;
  engine::Handle<engine::Text> CountDownLabel;
  engine::Handle<engine::GameObject> SpeechBaloonRoot;
  engine::Handle<engine::GameObject> CloseButtonObject;
  std::function<void()> OnPlayInGacha;
  std::function<void()> OnCloseInGacha;

  // The coins that unlock a locked character on this screen: three draws' worth, so the draw stays the
  // cheap gamble and a chosen friend the sure but dear way.
  static int UnlockPrice();

  void SetUser(engine::Handle<UserData> user);
  void SetScrollViewContents(int totalCharacterCount);
  bool HasCharacter(eCharacterType type) const;
  bool IsClearedCharacter(eCharacterType type) const;
  void OnSelect(eCharacterType type);
  void ChangeCharacter(eCharacterType type, bool bForce);
  void RefreshCharacterButton(eCharacterType type);
  // The top bar's coins from the player's data in use.
  void RefreshCoins();
  // Shows the start button again after a refused or confirmed unlock.
  void ShowStartButton();
  void OnGameStart();
  void OnRandomSelection();
  void OnClose();

  // --- The draw scene ---
  void OnReadyForGacha();
  void CountDownToGacha(std::function<void()> onFinish);
  void SoundOnCountDown();
  void OnResultGacha(eCharacterType type, const std::string& name, const std::string& desc, const std::string& speech);
  void ShowExitButtons();
  void OnPlayInGachaScene();
  void OnCloseInGachaScene();

  eCharacterType SelectedType() const { return _selectedType; }
  bool ToggledRandomSelection() const { return _toggledRandomSelection; }
  UserData* User() const { return _userData.get(); }
  const std::map<eCharacterType, engine::Handle<CharacterSelectButton>>& CharacterButtonTable() const {
    return _characterButtonTable;
  }

 private:
  // Unset until the first change, so the first look always loads.
  eCharacterType _selectedType = static_cast<eCharacterType>(-1);
  // A handle: the save belongs to the director, which replaces it after a purchase.
  engine::Handle<UserData> _userData;
  bool _toggledRandomSelection = false;
  std::map<eCharacterType, engine::Handle<CharacterSelectButton>> _characterButtonTable;
};
