/*
 * Draws the run's numbers and takes the HUD through ready, playing, paused and over by switching
 * the dim and the pause and resume controls. Coins and records are kept as numbers beside their
 * labels, so Redraw can rebuild the texts from them after a language change. One dim image serves
 * both as the veil behind menus and as the flash of BlinkScreen, which puts back the colour that
 * OnGameReady recorded. Jobs and tweens capture handles and plain values rather than the HUD
 * itself.
 */
#include "play/hud/hud.h"

#include <memory>

#include "foundation/jobs/delegation_worker.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "foundation/objectfx/engine_extension.h"
#include "data/save/user_data.h"
#include "play/directors/scene_director.h"
#include "play/widgets/ui_text.h"

namespace {
// A handle that resolves to nothing is skipped, here and in SetText, so callers can pass optional
// parts unchecked.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}
template <class T>
void SetText(const engine::Handle<T>& label, const std::string& text) {
  if (T* l = label.get()) l->SetText(text);
}
// Big enough to read at a glance over the dim, whatever the tower behind it.
constexpr int kCountdownFontSize = 200;
// The label's height for the countdown and a long message; the message line is kept lower, between floors.
constexpr float kTallNotifyingHeight = 240;
float LocalY(const engine::GameObject* object) { return object ? object->transform().localPosition().y : 0; }
}  // namespace

std::string BestRecordText(int floor, int minimumDigits) {
  StringTable& strings = SceneDirector::String();
  const char* separator = strings.Language() == eLanguage::Japanese ? ":" : " : ";
  return strings.Get("UI", "BEST_RECORD") + separator + ui::PaddedNumber(floor, minimumDigits) + ui::HudFloorUnit();
}

void HUD::SetDimVisible(bool visible) {
  if (engine::Image* dim = Dim.get()) dim->gameObject().SetActive(visible);
}

void HUD::OnGameReady() {
  SetText(FloorLabel, "1");
  // Must be read while the dim has its resting colour; a value taken during a flash would make
  // BlinkScreen restore the flash colour.
  if (engine::Image* dim = Dim.get()) _originDimColor = dim->color;
  SetActive(PauseButton, false);
  SetDimVisible(true);
}

void HUD::OnGameStart() {
  SetActive(RootObject, true);
  SetActive(PauseButton, true);
  SetActive(ResumeButton, false);
  SetDimVisible(false);
  engine::GameObject* pause = PauseButton.get();
  engine::GameObject* floorGroup = FloorGroupObject.get();
  // Both heights are read before anything moves. The pause button jumps 100 up and falls back to
  // its own height: from 300 it goes to 400, then to 300 again. The floor group has no such return
  // and ends 74 below where it stood.
  const float h = LocalY(pause);
  const float g = LocalY(floorGroup);
  if (pause) {
    engine::Vec3 p = pause->transform().localPosition();
    pause->transform().SetLocalPosition({p.x, h + 100, p.z});
    engine::Tweens().MoveLocalY(pause, h, 0.6f).SetEase(engine::Ease::OutElastic).SetDelay(1.0f);
  }
  if (floorGroup) engine::Tweens().MoveLocalY(floorGroup, g - 74, 0.6f).SetEase(engine::Ease::OutElastic).SetDelay(0.8f);
}

void HUD::OnGameOver() {
  SetActive(PauseButton, false);
  SetDimVisible(true);
}

void HUD::OnPause() {
  SetDimVisible(true);
  SetActive(ResumeButton, true);
  SetActive(PauseMenuObject, true);
  // The muted marks are read from the saved settings at each pause, since the settings popup can
  // change them too.
  SetActive(PauseSfxDisabledIcon, UserData::MutedSfxSound());
  SetActive(PauseBgmDisabledIcon, UserData::MutedBgmSound());
  SetActive(PauseButton, false);
}

void HUD::OnResume() {
  SetDimVisible(false);
  SetActive(ResumeButton, false);
  SetActive(PauseMenuObject, false);
  SetActive(PauseButton, true);
}

// The label's designed size and place are saved on leaving the Line shape and written back on
// returning to it. With a designed size of 40, Countdown saves 40 and draws at 200; Line then sets
// 40 again and clears the saved size to 0.
void HUD::ShapeNotifyingLabel(eNotifyingShape shape) {
  engine::Text* label = NotifyingLabel.get();
  if (!label) return;
  auto* rect = label->GetComponent<engine::RectTransform>();
  auto* fitter = label->GetComponent<TextFitter>();
  // With a fitter on the label the size goes through its designed size, which is also where the
  // saved size is read from, so saving and restoring agree.
  auto resize = [label, fitter](int size) {
    if (fitter)
      fitter->SetDesignedFontSize(size);
    else
      label->fontSize = size;
  };
  // Saved only when nothing is saved yet: going from LongMessage straight to Countdown must not
  // record the changed shape as the designed one.
  if (_notifyingFontSize == 0) {
    if (shape == eNotifyingShape::Line) return;
    _notifyingFontSize = fitter ? fitter->DesignedFontSize() : label->fontSize;
    if (rect) {
      _notifyingPosition = rect->anchoredPosition();
      _notifyingSize = rect->size();
    }
  }
  const bool counting = shape == eNotifyingShape::Countdown;
  resize(counting ? kCountdownFontSize : _notifyingFontSize);
  if (rect) {
    // Only the countdown moves to the centre. A long message keeps the designed position, width
    // and font size and gains height alone.
    rect->SetAnchoredPosition(counting ? engine::Vec2{0, 0} : _notifyingPosition);
    rect->SetSize(shape == eNotifyingShape::Line ? _notifyingSize : engine::Vec2{_notifyingSize.x, kTallNotifyingHeight});
  }
  if (shape == eNotifyingShape::Line) _notifyingFontSize = 0;
}

void HUD::BlinkScreen(engine::Color blinkColor, float blinkInterval, float seconds) {
  engine::Image* dim = Dim.get();
  if (!dim) return;
  dim->color = blinkColor;
  // Two toggling jobs on one dim would undo each other's steps, so the earlier one is stopped
  // before the next begins.
  if (_blinkCanceller) _blinkCanceller();
  engine::Handle<engine::Image> target = Dim;
  _blinkCanceller = DelegationWorker::CreateJobOnPeriod(blinkInterval, seconds, [target] {
    if (engine::Image* d = target.get()) d->gameObject().SetActive(!d->gameObject().activeSelf());
  });
  const engine::Color origin = _originDimColor;
  // However many toggles have run, odd or even, this closing step leaves the dim hidden and in its
  // resting colour.
  DelegationWorker::CreateReservedJob(seconds, [target, origin] {
    if (engine::Image* d = target.get()) {
      d->color = origin;
      d->gameObject().SetActive(false);
    }
  });
}

void HUD::CancelNotifyingLabelBlink() {
  if (_notifyingLabelTweenID != 0) {
    engine::Tweens().Cancel(_notifyingLabelTweenID);
    _notifyingLabelTweenID = 0;
  }
  // A cancelled blink can stop at any alpha, even near 0, which would leave a steady message
  // unreadable.
  if (engine::Text* label = NotifyingLabel.get()) Oakhollow::EngineExtension::SetAlpha(label, 1);
}

void HUD::ToggleNotifyingLabel(bool flag, bool blink) {
  engine::Text* label = NotifyingLabel.get();
  if (!label) return;
  label->gameObject().SetActive(flag);
  // Runs when hiding as well, so a label shown later without blinking does not inherit an old
  // tween.
  CancelNotifyingLabelBlink();
  if (!flag || !blink) return;
  engine::Handle<engine::Text> target = NotifyingLabel;
  _notifyingLabelTweenID = engine::Tweens()
                               .Value(&label->gameObject(), 0.f, 1.f, 0.5f,
                                      [target](float a) {
                                        if (engine::Text* l = target.get()) Oakhollow::EngineExtension::SetAlpha(l, a);
                                      })
                               .SetLoopPingPong(0)
                               .id();
}

void HUD::SetNotifyingText(const std::string& text) { SetText(NotifyingLabel, text); }

void HUD::PrepareNotifyingText(std::string_view text) {
  engine::Text* label = NotifyingLabel.get();
  if (!label) return;
  label->PrewarmGlyphs(text);
  // Laid out once at the size it is drawn, so its lines and raster have their room; then put back.
  const std::string shown = label->text;
  label->text.reserve(text.size());
  label->SetText(text);
  label->preferredSize();
  label->SetText(shown);
}

void HUD::ShowCoin(int coin) { SetText(CoinLabel, ui::GroupedNumber(coin)); }

void HUD::SetCoin(int coin) {
  _coinCount = coin;
  ShowCoin(coin);
}

void HUD::OnCoin(int count) {
  _coinCount += count;
  ShowCoin(_coinCount);
  if (engine::Text* label = CoinLabel.get()) Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(&label->gameObject(), 0.25f);
}

void HUD::OnCoinPocket(int coinCountToAdd) {
  const int start = _coinCount;
  const int n = coinCountToAdd;
  // The count is the player's at once; only the label catches up coin by coin.
  _coinCount = start + n;
  engine::Handle<engine::Text> label = CoinLabel;
  // Each coin takes one 0.08-second step, with 0.25 seconds to spare. For 5 coins from 10, life is
  // 0.65 seconds: the label runs from 11 to 15 by about 0.4 seconds, and the steps left over
  // return without writing.
  const float life = static_cast<float>(n) * 0.08f + 0.25f;
  // The job runs where it is kept, so it counts its own steps.
  DelegationWorker::CreateJobOnPeriod(0.08f, life, [label, runs = 0, start, n]() mutable {
    runs += 1;
    if (runs > n) return;
    if (engine::Text* l = label.get()) l->SetText(ui::GroupedNumber(start + runs));
  });
  // Writes the total once more after the job's time is up, so the label ends right even if fewer
  // than n steps ran.
  DelegationWorker::CreateReservedJob(life + 0.1f, [label, start, n] {
    if (engine::Text* l = label.get()) l->SetText(ui::GroupedNumber(start + n));
  });
}

void HUD::SetFloor(int floor) { SetText(FloorLabel, ui::PaddedNumber(floor, 2)); }

void HUD::SetBestRecord(int floor) {
  _bestRecordFloor = floor;
  SetText(BestFloorLabel, BestRecordText(floor, 3));
}

void HUD::SetAverageRecord(int floor) {
  _averageFloor = floor;
  // Tells a real average, even 0, from none given yet; Redraw leaves the label alone until this is
  // set.
  _hasAverage = true;
  // In the player's own language: the fixed Korean line cannot be drawn with the Japanese or Russian font.
  StringTable& strings = SceneDirector::String();
  const char* separator = strings.Language() == eLanguage::Japanese ? ":" : " : ";
  SetText(AverageFloorLabel, strings.Get("UI", "AVERAGE_RECORD") + separator + ui::PaddedNumber(floor, 2) + ui::HudFloorUnit());
}

void HUD::PrewarmGlyphs() {
  // Digits, the group separators of every language and the floor unit: all that the counts ever show.
  const std::string characters = "0123456789,: +\u00a0" + ui::HudFloorUnit();
  for (const engine::Handle<engine::Text>* label : {&CoinLabel, &FloorLabel, &BestFloorLabel, &AverageFloorLabel})
    if (engine::Text* l = label->get()) l->PrewarmGlyphs(characters);
}

// Goes through the setters, which look up the words, separator and floor unit afresh. The floor
// label is left out, being a bare number without words.
void HUD::Redraw() {
  SetBestRecord(_bestRecordFloor);
  if (_hasAverage) SetAverageRecord(_averageFloor);
  ShowCoin(_coinCount);
}
