#pragma once
// Interface text helpers: numbers grouped the way the player's language writes them, the floor unit of
// the records, and a fitter that shrinks a label until its text sits inside its box in any language.
#include <array>
#include <cstdint>
#include <string>

#include "services/strings/language.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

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

// Keeps a label's text inside its rectangle: when the text, font or box's size changes, the size steps down from
// the designed one until the laid-out text fits (never below MinFontSize). Text is measured from glyph
// metrics, and the sizes found are kept per text and box, so a count that changes every floor costs one
// measurement of its new text and no stepping while its width stays in the class it was fitted in.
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
  // Times a fit stepped the size down, measuring at each step: tests check that a count does not.
  int64_t steppedFits() const { return _steppedFits; }

 private:
  // What a fit depends on besides the text, which is kept by its hash and length.
  struct Key {
    uint64_t textHash = 0;
    size_t textLength = 0;
    engine::Vec2 box;
    float units = 0;
    int designed = 0, minimum = 0;
    bool operator==(const Key&) const = default;
  };
  struct Kept {
    Key key;
    int fontSize = 0;
  };
  static constexpr size_t kKeptTextLength = 64;
  static constexpr size_t kKeptFits = 8;
  // Sizes found for the texts and boxes seen last, newest first.
  std::array<Kept, kKeptFits> _kept{};
  size_t _keptCount = 0;
  // The width class of the last text that had to step down: its laid-out size at the designed size.
  // A text of one line that lays out the same fits at the same size.
  engine::Vec2 _classSize;
  Key _classKey;
  int _classFontSize = 0;
  int _designedFontSize = 0;
  int64_t _steppedFits = 0;
  std::string _fittedText;
  std::string _fittedFont;
  engine::Vec2 _fittedSizeDelta;
  bool _fittedBold = false;
  float _fittedOutline = 0, _fittedSpacing = 0;
  bool _fittedWrap = false;
  bool _fitted = false;
  Key KeyNow(const engine::Text& label) const;
  // Forgets every kept size when what they were measured with changes: the font or the label's style.
  void ForgetOnStyleChange(const engine::Text& label);
  void Keep(const Key& key, int fontSize);
};
