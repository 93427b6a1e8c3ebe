#pragma once
// The heads-up display of a run: floor, coins (where collected coins fly), best and average record, the
// notifying label, the pause and resume buttons, and the dim that also flashes for skills.
#include <functional>

#include "engine/math/vec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class HUD {
 public:
  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::GameObject> FloorGroupObject;
  engine::Handle<engine::Image> Dim;
  engine::Handle<engine::Image> CoinSprite;
  engine::Handle<engine::Text> CoinLabel;
  engine::Handle<engine::Text> FloorLabel;
  engine::Handle<engine::Text> BestFloorLabel;
  engine::Handle<engine::Text> AverageFloorLabel;
  engine::Handle<engine::Text> NotifyingLabel;
  engine::Handle<engine::GameObject> PauseButton;
  engine::Handle<engine::GameObject> ResumeButton;
  // Beside the resume button while paused: restart and the two sound switches with their muted marks.
  engine::Handle<engine::GameObject> PauseMenuObject;
  engine::Handle<engine::GameObject> PauseSfxDisabledIcon;
  engine::Handle<engine::GameObject> PauseBgmDisabledIcon;

  void OnGameReady();
  void OnGameStart();
  void OnGameOver();
  void OnPause();
  void OnResume();
  // The notifying label's shape: a message line, laid out to stay in the clear band between two floors
  // of a standing character's view; a long message (the stage clear) with room for more lines; or the
  // resume countdown, a large number in the middle of the screen.
  enum class eNotifyingShape { Line, LongMessage, Countdown };
  void ShapeNotifyingLabel(eNotifyingShape shape);
  // The resume countdown, and back into the message line afterwards.
  void ShowCountdown(bool counting) { ShapeNotifyingLabel(counting ? eNotifyingShape::Countdown : eNotifyingShape::Line); }
  void BlinkScreen(engine::Color blinkColor, float blinkInterval, float seconds);
  void ToggleNotifyingLabel(bool flag, bool blink);
  void CancelNotifyingLabelBlink();
  void SetNotifyingText(const std::string& text);
  // Glyphs and room for a message the notifying label will show later in play.
  void PrepareNotifyingText(std::string_view text);

  void SetCoin(int coin);
  void OnCoin(int count);
  void OnCoinPocket(int coinCountToAdd);
  void SetFloor(int floor);
  void SetBestRecord(int floor);
  void SetAverageRecord(int floor);
  // Renders the glyphs the counts and records can show, at scene build, so no count renders one in play.
  void PrewarmGlyphs();
  // Writes the numbers and records again in the current language.
  void Redraw();

  int CoinCount() const { return _coinCount; }
  int BestRecordFloor() const { return _bestRecordFloor; }

 private:
  void ShowCoin(int coin);
  void SetDimVisible(bool visible);

  int _coinCount = 0;
  int _averageFloor = 0;
  bool _hasAverage = false;
  engine::Color _originDimColor{0, 0, 0, 0.6f};
  int _notifyingLabelTweenID = 0;
  int _bestRecordFloor = 0;
  std::function<void()> _blinkCanceller;
  // The message line as designed, kept while the label has another shape (font size 0: it has not).
  int _notifyingFontSize = 0;
  engine::Vec2 _notifyingPosition{};
  engine::Vec2 _notifyingSize{};
};

// "BEST : 007F", "BEST:007F" in Japanese; shared by the HUD and the game-over screen.
std::string BestRecordText(int floor, int minimumDigits);
