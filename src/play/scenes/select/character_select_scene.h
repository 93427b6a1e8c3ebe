#pragma once
// The scene "CharacterSelect": the grid of the twenty characters, the big view of the chosen one, start,
// random mode and back. A locked character is unlocked here for coins after a confirmation.
#include <cstdint>

#include "services/bus/noti_param.h"
#include "engine/scene/handle.h"
#include "data/gamedata/character_type.h"
#include "data/save/user_data.h"
#include "play/directors/scene_director.h"

class CharacterSelectUI;

inline constexpr const char* kCharacterSelectSceneName = "CharacterSelect";

class CharacterSelectSceneDirector : public SceneDirector {
 public:
  engine::Handle<CharacterSelectUI> UI;

  // The director of the running scene when it is this one; null otherwise.
  static CharacterSelectSceneDirector* Current();

  void Awake() override;
  void OnInput(eInputType inputType) override;
  void OnPurchaseCompleted();
  void UnlockCharacter();

  UserData& User() { return *_user; }

 private:
  void OnPurchaseCharacter(int32_t notiID, const NotiParams& parameters);
  // Not enough coins: offers the coin ad the play scene offers, and gives the start button back.
  void RefuseUnlock();
  void ShowStartButton();

  // Shared so the interface can hold it by handle.
  std::shared_ptr<UserData> _user;
  eCharacterType _typeOnPurchase = eCharacterType::Pelko;
};

void BuildCharacterSelectScene();
void RegisterCharacterSelectScene();
