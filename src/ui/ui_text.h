#pragma once
// Interface text helpers: numbers grouped the way the player's language writes them, the floor unit of
// the records, and a fitter that shrinks a label until its text sits inside its box in any language.
#include <cstdint>
#include <string>

#include "core/language.h"
#include "engine/scene/behaviour.h"

namespace ui {

// "1,000" in Korean, English and Japanese; "1 000" (a no-break space) in Russian.
std::string GroupedNumber(int64_t number, eLanguage language);
// The same in the current director's language.
std::string GroupedNumber(int64_t number);
// At least `digits` digits, zeros in front: floor 7 as "07".
std::string PaddedNumber(int64_t number, int digits);
// Two table texts as one sentence: a space between words and after a sentence's mark, none where the
// script writes without ("300枚", "300개로").
std::string JoinedText(const std::string& first, const std::string& second);
// The HUD's unit: the table's own word in Korean, a plain "F" elsewhere.
std::string HudFloorUnit();

}  // namespace ui

// Keeps a label's text inside its rectangle: when the text or font changes, the size steps down from the
// designed one until the laid-out text fits (never below MinFontSize).
class TextFitter : public engine::Behaviour {
 public:
  int MinFontSize = 28;

  void Awake() override;
  void Update() override;
  // Fits now; a label whose text was set this frame is fitted before it is drawn anyway.
  void Fit();
  int DesignedFontSize() const { return _designedFontSize; }
  // A label that changes role (a message line that becomes a big number) fits from its new size.
  void SetDesignedFontSize(int size);

 private:
  static constexpr size_t kKeptTextLength = 64;
  int _designedFontSize = 0;
  std::string _fittedText;
  std::string _fittedFont;
  bool _fitted = false;
};
