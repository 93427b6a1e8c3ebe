#pragma once
// The scene "Gacha": a second after it opens, coins become a random character; a new one joins, a
// duplicate brings a few consolation coins. Then the player may draw again, play, or leave.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/handle.h"
#include "engine/ui/text.h"
#include "data/gamedata/character_type.h"
#include "data/save/user_data.h"
#include "play/directors/scene_director.h"
#include "play/popups/bonus_coin_popup.h"

class Character;
class CharacterSelectUI;

inline constexpr const char* kGachaSceneName = "Gacha";

class GachaSceneDirector : public SceneDirector {
 public:
  // How the scene's draw went: still to come, no draw for want of coins, a new character, a duplicate.
  enum class eOutcome { Pending, NotEnoughCoins, Success, Duplicate };

  engine::Handle<CharacterSelectUI> UI;
  engine::Handle<Character> CharacterObject;
  BonusCoinPopup CoinPopup;
  engine::Handle<engine::GameObject> BackLightObject;
  // "New friend!" or "Already friends" over the result.
  engine::Handle<engine::Text> ResultLabel;
  // The panel behind the skill text, shown with the result.
  engine::Handle<engine::GameObject> SkillPanelObject;

  static GachaSceneDirector* Current();

  void Awake() override;
  void Update() override;
  void OnInput(eInputType inputType) override;

  void PlayGacha();
  void ShowGachaResult(eCharacterType selectedCharacter, const std::string& name, const std::string& skillDesc,
                       const std::string& speech);
  void OnPlayButton();
  void OnCloseInGacha();
  void TryAgain(std::function<void()> onCancel);
  void CheerUp(std::function<void()> onNextAction);
  void OnConfirmedBonusCoinPopup() { CoinPopup.OnConfirm(); }

  UserData& User() { return *_user; }
  eOutcome Outcome() const { return _outcome; }
  eCharacterType Drawn() const { return _drawn; }
  int ConsolationCoins() const { return _consolationCoins; }

 private:
  // No draw without the price: the coin ad the play scene offers, then back to it.
  void RefuseForWantOfCoins();
  void CountDownToReveal();

  bool _needsToShowExitButtons = false;
  bool _isSuccess = false;
  // Shared so the interface can hold it by handle.
  std::shared_ptr<UserData> _user = std::make_shared<UserData>();
  eOutcome _outcome = eOutcome::Pending;
  eCharacterType _drawn = eCharacterType::Pelko;
  int _consolationCoins = 0;
  // Seconds until the exit buttons may come; below zero while no result waits for them.
  float _exitButtonsWait = -1;
};

void BuildGachaScene();
void RegisterGachaScene();
