#pragma once
// Breaks a label's text into lines. Where a line may end is Unicode's line-breaking algorithm (UAX #14,
// through libunibreak), so no line starts with a closing mark, a small kana or a prolonged-sound mark.
// Of the places it allows, some are kept for words too long for a line: between two Hangul syllables
// (Korean breaks at its spaces) and inside a Japanese phrase (its phrases end after a kana run that
// meets a kanji, katakana or Latin, or after punctuation). Lines are balanced: as many as a greedy fill
// needs, each filled only as far as the narrowest width that still needs no more.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextLine {
  size_t begin, end;  // bytes of the text, without the spaces the line ended on
};

enum class BreakKind : uint8_t { None, Emergency, Preferred, Mandatory };

// One entry per byte of `text`: the break after the character that ends at that byte (None inside a
// character). The last character always ends in Mandatory.
void FindBreaks(std::string_view text, std::vector<BreakKind>& out);

// Hiragana, katakana (with the prolonged-sound mark) and kanji.
bool IsJapaneseLetter(uint32_t codePoint);
// Letters and digits of the Latin, Greek and Cyrillic scripts, half- or full-width.
bool IsAlphanumeric(uint32_t codePoint);

// Code points that take no room and draw nothing (zero-width space, joiners, a byte-order mark).
bool IsInvisible(uint32_t codePoint);

// The advance of a code point in `font` (bold or not), 0 for invisible ones.
int AdvanceOf(TTF_Font* font, uint32_t codePoint, bool bold);

class LineLayout {
 public:
  LineLayout();
  // Lines of `text` in `font`, each at most `wrapPixels` wide when that is positive (a single code point
  // wider than it still takes a line); '\n' always breaks.
  void Lay(TTF_Font* font, std::string_view text, int wrapPixels, bool bold, std::vector<TextLine>& lines);

 private:
  struct Unit {
    size_t begin, end, next;  // its content, and where the next one starts (after its spaces)
    int width, spaceWidth;
    bool mandatoryAfter;
  };
  // Splits [begin, end) into units at breaks of at least `least`, appending them.
  // One too wide for `wrap` is split again at the next weaker kind.
  void Split(TTF_Font* font, std::string_view text, size_t begin, size_t end, BreakKind least, int wrap, bool bold);
  int Fill(size_t first, size_t last, int width, std::vector<TextLine>* lines) const;

  std::vector<BreakKind> breaks_;
  std::vector<Unit> units_;
};

}  // namespace engine
