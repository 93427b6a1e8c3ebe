/*
 * Runs the lesson as a chain of steps that share the TutorialStep helpers. On entry a step sets
 * the finger and the HUD message and begins to listen, at once or, in the last step, after a short
 * delay. The director's raw input then reaches OnTutorialInput, which posts on to the character
 * only what the step allows, and ProgressNextTutorialStep moves the lesson on. Waits go through
 * Later, whose jobs outlive the step that made them.
 */
#include "play/tutorial/tutorial_states.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/strings/string_table.h"
#include "engine/time/time.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "play/directors/game_scene_director.h"
#include "play/tutorial/guide_finger.h"
#include "play/tutorial/guide_finger_layout.h"

namespace {

using Guide = GuideFinger::eGuideType;

// The lesson's own touch-up follows its touch-down after this long, so the crouch shows before the jump.
constexpr float kTouchUpDelay = 0.2f;
// A step the character may have missed puts it back on its floor after this long.
constexpr float kFloorCheckDelay = 1.f;
// Both delays count from the warning, so the next step comes one second after the shot.
constexpr float kWarningToShot = 1.f;
constexpr float kWarningToNextStep = 2.f;
constexpr float kEndInputDelay = 0.1f;
// The next step registers for the very input being handled, which the bus refuses mid-post.
constexpr float kProgressAfterInput = 0.01f;

GuideFinger* ShowFinger(Guide type) {
  GuideFinger* finger = GuideFinger::Show();
  if (finger) finger->Guide(type);
  return finger;
}

void ShowFingerOnPlayer(Guide type, GameSceneDirector* director, const engine::Handle<Player>& player) {
  GuideFinger* finger = ShowFinger(type);
  Player* p = player.get();
  // Without a player or a camera the finger still plays its hint, but stays where the holder
  // already was.
  if (finger && p && director->LinkedMainCamera)
    finger->PointAt(p->gameObject(), *director->LinkedMainCamera, guide_finger_layout::kOnCharacter);
}

}  // namespace

// The job holds a handle and not the pointer, so it does nothing once the director is gone.
// Leaving a step does not cancel it: an action that matters only to its own step has to compare
// the step code itself. The template is defined in this source file, so a call from another one
// would not link.
template <class Action>
void TutorialStep::Later(GameSceneDirector* director, float seconds, Action action) {
  engine::Handle<GameSceneDirector> owner = director->handle<GameSceneDirector>();
  DelegationWorker::CreateReservedJob(seconds, [owner, action] {
    if (GameSceneDirector* d = owner.get()) action(d);
  });
}

// The observer captures `this`, so it must not outlive the step.
TutorialStep::~TutorialStep() { StopListening(); }

void TutorialStep::ListenToInput(GameSceneDirector* director) {
  // Drops an earlier registration first; with two, each input would be handled twice.
  StopListening();
  _escaperFromTutorialInput = SceneDirector::Notification().AddObserver(
      Notifications::InputOnTutorial, [this, director](int32_t, const NotiParams& parameters) {
        OnTutorialInput(director, parameters[0].AsEnum<eInputType>());
      });
}

void TutorialStep::StopListening() {
  if (_escaperFromTutorialInput) _escaperFromTutorialInput();
  _escaperFromTutorialInput = nullptr;
}

// The leading true shows the message; the last step sends false alone to take it away.
void TutorialStep::ShowMessage(const char* key) {
  SceneDirector::Notification().Send(Notifications::NotifyingMessageOnHUD, {true, SceneDirector::String().Get("UI", key)});
}

void TutorialStep::PostInput(int32_t code) { SceneDirector::Notification().Send(code); }

void TutorialStep::PutBackOnFloorLater(GameSceneDirector* director, int floor) {
  // The id is copied so that the job need not touch this step object. With floor 2, a character
  // still on 1F after a second is set on 2F, provided the step is still the same.
  const int step = StateID();
  Later(director, kFloorCheckDelay, [step, floor](GameSceneDirector* d) {
    // A step already left has moved the character on by itself.
    if (d->TutorialStepCode() == step && d->PlayerFloor() != floor) d->SetPlayerPositionToFloor(floor);
  });
}

void TutorialStep::IdlePlayer(const engine::Handle<Player>& player) {
  if (Player* p = player.get()) p->ChangeState(StateCodes::Player::Idle);
}

// --- 1F: tap ---

void JumpTutorial::Enter(GameSceneDirector* director) {
  if (GuideFinger* finger = ShowFinger(Guide::Touch)) finger->SetHolderPosition(guide_finger_layout::kJump);
  ShowMessage("TUTORIAL_TOUCH");
  ListenToInput(director);
}

// Whatever the input is, it counts as a complete tap: touch-down now, touch-up 0.2 seconds later.
// The step changes after 0.01 seconds, so the touch-up is posted when the next step is already
// current.
void JumpTutorial::OnTutorialInput(GameSceneDirector* director, eInputType) {
  PostInput(Notifications::ScreenTouchDown);
  Later(director, kTouchUpDelay, [](GameSceneDirector*) { PostInput(Notifications::ScreenTouchUp); });
  // More input may arrive before the step changes, and it must not skip a step.
  if (_lockProgressNextStep) return;
  _lockProgressNextStep = true;
  Later(director, kProgressAfterInput, [](GameSceneDirector* d) { d->ProgressNextTutorialStep(); });
}

// --- 2F: hold ---

void DownTutorial::Enter(GameSceneDirector* director) {
  if (GuideFinger* finger = ShowFinger(Guide::HoldingTouch)) finger->SetHolderHeight(guide_finger_layout::kHoldHeight);
  ShowMessage("TUTORIAL_HOLD_TOUCH");
  _holdingTouch = false;
  _shootedSideAttacker = false;
  _elapsedSecondsOnHoldingTouch = 0;
  if (SideAttackerSpot* spot = director->CreateSideAttackerSpotForTutorial())
    _manualedSideAttackerSpot = spot->handle<SideAttackerSpot>();
  ListenToInput(director);
  PutBackOnFloorLater(director, 2);
}

void DownTutorial::OnTutorialInput(GameSceneDirector*, eInputType type) {
  switch (type) {
    case eInputType::BeginTouch:
      // After the missile is set off, neither a new touch nor a release changes the character's
      // pose.
      if (!_shootedSideAttacker) PostInput(Notifications::ScreenTouchDown);
      _holdingTouch = true;
      break;
    case eInputType::EndTouch:
      // Letting go stands the character up without a jump; once the missile is on its way it stays down.
      if (!_shootedSideAttacker) IdlePlayer(LinkedPlayer);
      // Only an unbroken hold counts: 0.6 seconds, a release and another 0.6 do not set the
      // missile off.
      _elapsedSecondsOnHoldingTouch = 0;
      _holdingTouch = false;
      break;
    default: break;
  }
}

// Adds up the time of the current hold and, once it passes HoldingSecondsToShoot, starts the
// missile's sequence a single time. Counted from the touch, the warning comes just after 1 second,
// the shot at about 2 and the next step at about 3, even if the player lets go meanwhile.
void DownTutorial::Execute(GameSceneDirector* director) {
  if (!_holdingTouch) return;
  _elapsedSecondsOnHoldingTouch += engine::Time::deltaTime();
  if (_elapsedSecondsOnHoldingTouch <= HoldingSecondsToShoot || _shootedSideAttacker) return;
  _shootedSideAttacker = true;
  engine::Handle<SideAttackerSpot> spot = _manualedSideAttackerSpot;
  if (SideAttackerSpot* s = spot.get()) s->WarnToShoot();
  Later(director, kWarningToShot, [spot](GameSceneDirector*) {
    if (SideAttackerSpot* s = spot.get()) s->Shoot();
  });
  // Copied, like the spot above, so the jobs work without this step object.
  engine::Handle<Player> player = LinkedPlayer;
  Later(director, kWarningToNextStep, [player](GameSceneDirector* d) {
    // Ends the crouch before the next step, which begins with a fresh tap.
    IdlePlayer(player);
    d->ProgressNextTutorialStep();
  });
}

// --- 2F: tap ---

void ReadyToSideMoveTutorial::Enter(GameSceneDirector* director) {
  ShowFinger(Guide::Touch);
  ShowMessage("TUTORIAL_TOUCH");
  _reservedNextStep = false;
  ListenToInput(director);
}

void ReadyToSideMoveTutorial::OnTutorialInput(GameSceneDirector* director, eInputType type) {
  switch (type) {
    case eInputType::BeginTouch: PostInput(Notifications::ScreenTouchDown); break;
    case eInputType::EndTouch:
      // A second release during the delay would otherwise reserve another change of step.
      if (_reservedNextStep) break;
      _reservedNextStep = true;
      PostInput(Notifications::ScreenTouchUp);
      // The change of step has to wait until this input is handled, because the next step listens
      // for the same notification on entry.
      Later(director, kTouchUpDelay, [](GameSceneDirector* d) {
        PostInput(Notifications::ScreenTouchUp);
        d->ProgressNextTutorialStep();
      });
      break;
    default: break;
  }
}

// --- 3F: hops for the coins ---

SideMoveTutorial::~SideMoveTutorial() {
  // Covers a step destroyed without Exit; after Exit the canceller is empty and nothing is
  // cancelled twice.
  if (_escaperFromCoinObserver) _escaperFromCoinObserver();
}

void SideMoveTutorial::Enter(GameSceneDirector* director) {
  ShowFingerOnPlayer(Guide::SwipeToSide, director, LinkedPlayer);
  ShowMessage("TUTORIAL_SIDE_MOVE");
  ListenToInput(director);
  _coinCount = 0;
  _escaperFromCoinObserver = SceneDirector::Notification().AddObserver(
      Notifications::ItemLooted, [this, director](int32_t, const NotiParams& parameters) {
        if (parameters.empty() || parameters[0].AsEnum<eItemType>() != eItemType::Coin) return;
        // The first coin makes the count 1 and the lesson stays; the second makes it 2 and moves
        // it on.
        if (++_coinCount > 1) director->ProgressNextTutorialStep();
      });
  PutBackOnFloorLater(director, 3);
}

void SideMoveTutorial::Exit(GameSceneDirector* director) {
  // The base Exit ends the input registration, which this override would otherwise leave in place.
  TutorialStep::Exit(director);
  if (_escaperFromCoinObserver) _escaperFromCoinObserver();
  _escaperFromCoinObserver = nullptr;
}

void SideMoveTutorial::OnTutorialInput(GameSceneDirector*, eInputType type) {
  switch (type) {
    case eInputType::BeginTouch: PostInput(Notifications::ScreenTouchDown); break;
    // Neither a jump nor a drop may take the character off the coins' floor.
    case eInputType::EndTouch:
    case eInputType::DownSwipe: IdlePlayer(LinkedPlayer); break;
    case eInputType::LeftSwipe: PostInput(Notifications::LeftSwipe); break;
    case eInputType::RightSwipe: PostInput(Notifications::RightSwipe); break;
    default: break;
  }
}

// --- 3F: drop ---

void DownJumpTutorial::Enter(GameSceneDirector* director) {
  ShowFingerOnPlayer(Guide::SwipeToDown, director, LinkedPlayer);
  ShowMessage("TUTORIAL_DOWN_MOVE");
  _dropped = false;
  ListenToInput(director);
}

void DownJumpTutorial::OnTutorialInput(GameSceneDirector* director, eInputType type) {
  switch (type) {
    case eInputType::BeginTouch: PostInput(Notifications::ScreenTouchDown); break;
    // A plain release ends the touch without a touch-up being posted, so only the down swipe
    // completes this step.
    case eInputType::EndTouch: IdlePlayer(LinkedPlayer); break;
    case eInputType::LeftSwipe: PostInput(Notifications::LeftSwipe); break;
    case eInputType::RightSwipe: PostInput(Notifications::RightSwipe); break;
    case eInputType::DownSwipe:
      if (_dropped) break;
      _dropped = true;
      PostInput(Notifications::DownSwipe);
      // Can be called while the input is being handled, since the last step puts off its own
      // registration.
      director->ProgressNextTutorialStep();
      break;
    default: break;
  }
}

// --- the last touch ---

void ReadyToTutorialEnd::Enter(GameSceneDirector* director) {
  GuideFinger::Hide();
  ShowMessage("TUTORIAL_END");
  // The swipe that ended the last step is still being handled; this touch has to be a new one.
  Later(director, kEndInputDelay, [this](GameSceneDirector* d) {
    if (d->TutorialStepCode() == StateID()) ListenToInput(d);
  });
}

void ReadyToTutorialEnd::OnTutorialInput(GameSceneDirector* director, eInputType type) {
  director->BroadcastInputNotification(type);
  SceneDirector::Notification().Send(Notifications::NotifyingMessageOnHUD, {false});
  // Exit stops listening again, which is harmless because the canceller is empty by then.
  StopListening();
  director->ProgressNextTutorialStep();
}
