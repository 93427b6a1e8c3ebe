// The play-scene director's end of a run and its payouts: game over and the gift countdown, the gift,
// stage clear and its reward, coins picked up or won by a skill, resurrection, the cowboy's shot at the
// nearest stone, the delayed return of objects to the pool.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/io/log.h"
#include "data/gamedata/game_data.h"
#include "world/items/item.h"
#include "world/hazards/stone.h"
#include "world/levelgen/level_controller.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/hud/in_game_ui.h"

namespace {

// The stage clear's message is put together in room made when the program starts, not on the frame of
// the clear.
std::string g_stageClearMessage = [] {
  std::string text;
  text.reserve(1024);
  return text;
}();

}  // namespace

void GameSceneDirector::OnGameOver(int32_t, const NotiParams&) {
  if (_toggledGameOver) return;
  const int floorOnThisGame = std::min(PlayerFloor(), _maxFloorOnThisGame.Value());
  _toggledGameOver = true;
  // A record beaten, not the first one set: a player's first climb has nothing to beat.
  const int bestBefore = _user->BestRecord();
  const bool newBest = bestBefore > 0 && floorOnThisGame > bestBefore;
  _user->AddPlayRecord(floorOnThisGame);
  if (GameUI) {
    GameUI->GameOverUI.SetRecord(floorOnThisGame, *_user);
    GameUI->GameOverUI.SetNewBest(newBest);
    if (_user->IsCompletedCollectingCharacters())
      if (engine::GameObject* button = GameUI->GameOverUI.NewCharacterButtonObject.get()) button->SetActive(false);
  }
  // The countdown to the next gift is asked for now, so the game-over screen can show it; a failure here
  // is silent, the gift button asks again. The user is this director's and keeps the callback only until
  // the answer, so holding `this` is safe, and small enough to allocate nothing.
  _user->CheckTimeToRewardCoin(
      [this](int64_t remaining, const std::string& timeText) {
        if (timeText.empty()) return;
        if (GameUI) GameUI->GameOverUI.DisableRewardCoinButton(timeText);
        ElapseTimeToNextReward(remaining);
      },
      [] {});
}

void GameSceneDirector::OnItemLooted(int32_t, const NotiParams& parameters) {
  const eItemType type = parameters[0].AsEnum<eItemType>();
  int coins = 0;
  if (type == eItemType::Coin)
    coins = 1;
  else if (type == eItemType::CoinPocket)
    coins = parameters[1].AsInt();
  else
    return;
  _user->AddCoin(coins);
  if (Player* player = _player.get(); player && _level) _level->ShowAcquiredCoinPopup(player->transform().position(), coins);
}

void GameSceneDirector::OnAcquiredCoinBySkill(int32_t, const NotiParams& parameters) {
  const int coins = parameters[0].AsInt();
  _user->AddCoin(coins);
  if (Player* player = _player.get(); player && _level) _level->ShowAcquiredCoinPopup(player->transform().position(), coins);
}

void GameSceneDirector::OnNeedsToObjectPooling(int32_t, const NotiParams& parameters) {
  engine::Handle<engine::GameObject> object = parameters[0].AsObject();
  if (!object) return;
  // One use can be reported twice (the river and the object's own exit, a vent whose box changes inside
  // the river); the later return would pull the object out of its next use.
  if (std::find(_pendingPooling.begin(), _pendingPooling.end(), object) != _pendingPooling.end()) return;
  _pendingPooling.push_back(object);
  auto self = handle<GameSceneDirector>();
  DelegationWorker::CreateReservedJob(4.f, [self, object] {
    GameSceneDirector* d = self.get();
    if (!d) return;
    std::erase(d->_pendingPooling, object);
    engine::GameObject* o = object.get();
    if (o && d->_level) d->_level->KeepObjectToPool(o);
  });
}

void GameSceneDirector::OnRequestedResurrection(int32_t, const NotiParams& parameters) {
  Player* player = _player.get();
  if (!player || player->SkillValue1 <= static_cast<float>(_resurrectionCount)) {
    Notification().Send(Notifications::GameOver);
    return;
  }
  _resurrectionCount += 1;
  const float y = parameters[0].AsFloat();
  const float target = PlayerStartPositionY + FloorInterval * static_cast<float>(GetFloorByPlayerPositionY(y) - 1);
  auto self = handle<GameSceneDirector>();
  DelegationWorker::CreateReservedJob(1.f, [self, target] {
    GameSceneDirector* d = self.get();
    if (!d) return;
    d->_toggledGameOver = false;
    d->LoadCharacter(d->_selectedCharacter, target);
    Player* revived = d->_player.get();
    if (!revived) return;
    if (d->_level) d->_level->SetPlayer(revived);
    revived->ShowResurrectionEffect(1.5f, 0.5f, 0.5f);
    auto player = revived->handle<Player>();
    DelegationWorker::CreateReservedJob(0.01f, [player] {
      if (Player* p = player.get()) p->ChangeState(StateCodes::Player::Resurrection);
    });
  });
}

void GameSceneDirector::OnCowboyShot(int32_t, const NotiParams& parameters) {
  Player* player = _player.get();
  engine::GameObject* levelRoot = LevelRootObject.get();
  if (!player || !levelRoot || !_level) return;
  const float shootVelocity = parameters[0].AsFloat();
  const float flyAwayPower = parameters[1].AsFloat();
  const float py = player->transform().position().y;
  Stone* nearest = nullptr;
  float best = 10.0f;
  levelRoot->ForEachComponentInChildren<Stone>([&](Stone& stone) {
    const float sy = stone.transform().position().y;
    if (sy + 1.0f < py) return;
    const float distance = std::abs(sy - py);
    if (distance <= best && (!nearest || distance < best)) {
      nearest = &stone;
      best = distance;
    }
  });
  if (!nearest) return;
  SoundManager::Instance().PlayEffectSound("Sounds/SFX/Skill/CowboyShot");
  _level->ShootCowboyShot(&nearest->gameObject(), shootVelocity, flyAwayPower);
}

void GameSceneDirector::OnNotifyingMessage(int32_t, const NotiParams& parameters) {
  if (!GameUI || parameters.empty()) return;
  const bool show = parameters[0].AsBool();
  GameUI->InGameHUD.ToggleNotifyingLabel(show, false);
  if (show && parameters.size() > 1) GameUI->InGameHUD.SetNotifyingText(parameters[1].AsText());
}

void GameSceneDirector::ComposeStageClearMessage(std::string& message) const {
  Player* player = _player.get();
  static const std::string kNoName;
  const std::string& name = player ? player->CharacterName() : kNoName;
  const eLanguage language = String().Language();
  const std::string_view space = language == eLanguage::English || language == eLanguage::Russian ? " " : "";
  message.clear();
  message.append(String().Get("UI", "END_100F_MODE1")).append("\n").append(name).append(space);
  message.append(String().Get("UI", "END_100F_MODE2")).append("\n").append(name).append(space);
  message.append(String().Get("UI", "END_100F_MODE3")).append("\n").append(String().Get("UI", "END_100F_MODE4"));
}

void GameSceneDirector::PrepareStageClearMessage() {
  ComposeStageClearMessage(g_stageClearMessage);
  if (GameUI) GameUI->InGameHUD.PrepareNotifyingText(g_stageClearMessage);
}

void GameSceneDirector::OnStageClear(int32_t, const NotiParams&) {
  std::string& message = g_stageClearMessage;
  ComposeStageClearMessage(message);
  if (GameUI) {
    GameUI->InGameHUD.ToggleNotifyingLabel(true, false);
    GameUI->InGameHUD.ShapeNotifyingLabel(HUD::eNotifyingShape::LongMessage);
    GameUI->InGameHUD.SetNotifyingText(message);
  }
  _recentStageClearReward = GameData::BM::GetCoinForStageClear();
  if (GameUI) GameUI->InGameHUD.OnCoin(_recentStageClearReward);
  _user->AddCoin(_recentStageClearReward);
  _user->Clear(_selectedCharacter);
  _user->Save();
  _gameState = eGameState::StageCleared;
}

void GameSceneDirector::ShowStageClearReward() {
  auto self = handle<GameSceneDirector>();
  // Confirming the reward ends the run.
  auto confirm = [self] {
    GameSceneDirector* d = self.get();
    if (!d || d->_gameState == eGameState::GameOver) return;
    d->_gameState = eGameState::GameOver;
    Notification().Send(Notifications::GameOver);
  };
  if (!GameUI) {
    Notification().Send(Notifications::SimpleMessagePopup,
                        {String().Get("UI", "COIN_MESSAGE_FOR_STAGE_CLEAR"), NotiParam::Callback(confirm)});
    return;
  }
  GameUI->InGameHUD.ToggleNotifyingLabel(false, false);
  GameUI->BonusCoinPopup.Show(String().Get("UI", "COIN_MESSAGE_FOR_STAGE_CLEAR"), _recentStageClearReward, confirm);
}

void GameSceneDirector::ProcessRewardCoin() {
  auto self = handle<GameSceneDirector>();
  if (GameUI) GameUI->ToggleLoadingScreen(true, "Loading");
  _user->CheckTimeToRewardCoin(
      [self](int64_t fileTime, const std::string& timeText) {
        GameSceneDirector* d = self.get();
        if (!d) return;
        if (d->GameUI) d->GameUI->ToggleLoadingScreen(false, "");
        if (!timeText.empty()) {
          if (d->GameUI) d->GameUI->GameOverUI.DisableRewardCoinButton(timeText);
          if (!engine::Application::HasAdNetwork()) {
            // No advertisement to offer instead: the wait is all there is to say.
            Notification().Send(Notifications::SimpleMessagePopup,
                                {String().Get("UI", "NEXT_GIFT_NOT_READY"), NotiParam::Callback()});
            return;
          }
          Notification().Send(Notifications::YesOrNoMessagePopup,
                              {String().Get("UI", "MORE_TIME_TO_NEXT_GIFT"), NotiParam::Callback([] {
                                 if (SceneDirector::TryInstance()) Notification().Send(Notifications::RewardAdsRequested);
                               }),
                               NotiParam::Callback()});
          return;
        }
        const int coins = d->_user->TakeGiftCoin(fileTime);
        if (coins > 0 && d->GameUI) d->GameUI->BonusCoinPopup.Show(String().Get("UI", "GIFT_COIN_MESSAGE"), coins, {});
        d->ElapseTimeToNextReward(d->_user->RemainTimeToRewardCoin(fileTime));
        Notification().Send(Notifications::ItemLooted, {eItemType::RewardCoin, coins});
      },
      [self] {
        GameSceneDirector* d = self.get();
        if (!d) return;
        if (d->GameUI) d->GameUI->ToggleLoadingScreen(false, "");
        Notification().Send(Notifications::SimpleMessagePopup, {String().Get("UI", "NEWORK_STATE_BAD"), NotiParam::Callback()});
      });
}

void GameSceneDirector::OnRewardAdsRequested(int32_t, const NotiParams&) {
  Notification().Send(Notifications::SimpleMessagePopup,
                      {String().Get("UI", "NOT_SUPPORTED_FEATURE"), NotiParam::Callback()});
}
