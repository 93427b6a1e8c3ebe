/*
 * Wires a scene's services together: Awake hooks up touch input and popup requests, Start fits the
 * cameras to the screen, and dust effects are borrowed from a pool. Touches arrive at OnInput,
 * which does nothing in this class; they reach the bus once a caller hands them to
 * BroadcastInputNotification. Popup requests travel the other way, from the bus into Popup. Dust
 * needs InitializeEffectObjects first, and a delayed job returns each puff to the pool.
 */
#include "play/directors/scene_director.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/app/application.h"
#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

SceneDirector::SceneDirector() = default;

SceneDirector::~SceneDirector() = default;

SceneDirector* SceneDirector::Instance() {
  SceneDirector* director = TryInstance();
  if (!director) throw std::logic_error("[SceneDirector]no scene director exists");
  return director;
}

void SceneDirector::Awake() {
  SceneServices::Awake();
  _input = GetComponent<InputBroadcaster>();
  if (_input)
    _input->AddObserver([this](eInputType inputType) { OnInput(inputType); });
  else
    engine::Log::Warning("[SceneDirector]no InputBroadcaster on the director's object - " + gameObject().name());

  _stringTable.SetDefaultLanguage();
  _stringTable.LoadStringTable("UI");
  _stringTable.LoadStringTable("Character");

  // For as long as the scene: the bus goes with the director.
  _notiCenter->AddObserver(Notifications::SimpleMessagePopup, NotiHandler::Of<&SceneDirector::OnMessagePopup>(this));
  // One handler serves both codes and tells them apart by the ID.
  _notiCenter->AddObserver(Notifications::YesOrNoMessagePopup, NotiHandler::Of<&SceneDirector::OnMessagePopup>(this));
}

namespace {
// A slot of the wrong kind counts as missing, so a malformed request still shows its text.
std::string TextAt(const NotiParams& parameters, size_t index) {
  // The size test comes first, so a short list is never indexed past its end.
  if (parameters.size() <= index || parameters[index].kind() != NotiParam::Kind::Text) return {};
  return parameters[index].AsText();
}
MessagePopup::Action ActionAt(const NotiParams& parameters, size_t index) {
  if (parameters.size() <= index || parameters[index].kind() != NotiParam::Kind::Callback) return {};
  return parameters[index].AsCallback();
}
}  // namespace

void SceneDirector::OnMessagePopup(int32_t notiID, const NotiParams& parameters) {
  if (notiID == Notifications::SimpleMessagePopup) {
    // The callback is taken only from a list of exactly two; with one parameter, or with three or
    // more, the popup gets an empty action.
    Popup.Show(TextAt(parameters, 0), parameters.size() == 2 ? ActionAt(parameters, 1) : MessagePopup::Action());
  } else if (notiID == Notifications::YesOrNoMessagePopup) {
    Popup.ShowYesOrNo(TextAt(parameters, 0), ActionAt(parameters, 1), ActionAt(parameters, 2));
  }
}

void SceneDirector::Start() {
  engine::Screen::SetNeverSleep(true);
  engine::Time::SetTargetFrameRate(30);
  InitializeScreenRatio(7.2f);
}

void SceneDirector::StartGame() { engine::SceneManager::LoadScene("Game"); }

void SceneDirector::BackToIntro() { engine::SceneManager::LoadScene("Intro"); }

void SceneDirector::BroadcastInputNotification(eInputType inputType) {
  int32_t code = Notifications::Unknown;
  switch (inputType) {
    case eInputType::BeginTouch: code = Notifications::ScreenTouchDown; break;
    case eInputType::EndTouch: code = Notifications::ScreenTouchUp; break;
    case eInputType::LeftSwipe: code = Notifications::LeftSwipe; break;
    case eInputType::RightSwipe: code = Notifications::RightSwipe; break;
    case eInputType::DownSwipe: code = Notifications::DownSwipe; break;
    // Both leave before the send and the toggle, so they post nothing and keep the holding flag as
    // it is.
    case eInputType::Escape:
    case eInputType::Unknown: return;
  }
  // Posted before the flag changes: handlers of a touch-down see whether a touch was already held.
  Notification().Send(code, NotiParams::Empty());
  ToggleHoldingTouchByInput(inputType);
}

// A swipe ends the hold just as a release does, even if the finger is still down; an EndTouch
// after it finds the flag already cleared.
void SceneDirector::ToggleHoldingTouchByInput(eInputType inputType) {
  switch (inputType) {
    case eInputType::BeginTouch: SetIsHoldingTouch(true); break;
    case eInputType::EndTouch:
    case eInputType::LeftSwipe:
    case eInputType::RightSwipe:
    case eInputType::DownSwipe: SetIsHoldingTouch(false); break;
    case eInputType::Escape:
    case eInputType::Unknown: break;
  }
}

void SceneDirector::InitializeScreenRatio(float widthScalingFactor) {
  _screenWidthFactor = widthScalingFactor;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // Guards the division below. The width factor is already stored by now, while the height factor
  // and both cameras keep their earlier values.
  if (width <= 0 || height <= 0) {
    engine::Log::Warning("[SceneDirector]screen has no size - " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  // The casts keep the fraction: a 1080x1920 screen at 7.2 gives 7.2 * 1.778 = 12.8 units of
  // height, so each camera gets 6.4. Integer division would cut the ratio to 1.
  _screenHeightFactor = widthScalingFactor * (static_cast<float>(height) / static_cast<float>(width));
  const float halfHeight = _screenHeightFactor * 0.5f;
  if (LinkedMainCamera) LinkedMainCamera->orthographicSize = halfHeight;
  if (LinkedUICamera) LinkedUICamera->orthographicSize = halfHeight;
}

// --- Dust effects ---

void SceneDirector::InitializeEffectObjects() {
  _effectPool = std::make_unique<Oakhollow::ObjectPool>("EffectPool");
  _effectPool->CreateObject(_pathOfDustOnMove, 3);
  _effectPool->CreateObject(_pathOfDustOnJump, 3);
}

void SceneDirector::ShowDustOnLanding(engine::Vec3 position) { ShowDust(_pathOfDustOnJump, position, std::nullopt, "dust"); }

void SceneDirector::ShowDustOnMove(engine::Vec3 position, bool lookToRight) {
  // The scale is written for both directions, because a puff from the pool may still be mirrored
  // from its last use.
  ShowDust(_pathOfDustOnMove, position, lookToRight ? _flipScale : engine::Vec3::One(), "dustm");
}

void SceneDirector::ShowDust(const char* templatePath, engine::Vec3 position, std::optional<engine::Vec3> scale,
                             const char* trigger) {
  if (!_effectPool) {
    engine::Log::Warning(std::string("[SceneDirector]effect objects are not initialized - ") + templatePath);
    return;
  }
  engine::GameObject* dust = _effectPool->Get(templatePath);
  if (!dust) return;
  dust->transform().SetPosition(position);
  if (scale) dust->transform().SetLocalScale(*scale);
  // The animator may sit on a child; a puff without one is still placed and still returned.
  if (auto* animator = dust->GetComponentInChildren<engine::Animator>()) animator->SetTrigger(trigger);

  // Each puff goes back on its own clock, so overlapping puffs are each shown in full.
  engine::Handle<SceneDirector> self = handle<SceneDirector>();
  // Handles rather than pointers: the director or the puff may be gone when the job fires a
  // quarter of a second later, and then nothing is returned.
  engine::Handle<engine::GameObject> puff = dust->handle();
  DelegationWorker::CreateReservedJob(0.25f, [self, puff] {
    SceneDirector* director = self.get();
    engine::GameObject* object = puff.get();
    if (director && object && director->_effectPool) director->_effectPool->Keep(object, true);
  });
}
