/*
 * Turns UTF-8 text into line ranges in three passes. FindBreaks grades the place after each
 * character, Split uses those grades to cut the text into measured units, and Fill packs units
 * greedily into lines. Lay runs them in that order for one paragraph at a time, and the later
 * passes read breaks_ and units_ as the earlier ones left them. Widths come from glyph metrics in
 * pixels, while positions are byte offsets into the text.
 */
#include "engine/ui/text_layout.h"

#include <SDL_ttf.h>
#include <linebreak.h>

#include <algorithm>

#include "engine/io/text_encoding.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

bool IsHangul(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF);
}
bool IsHiragana(uint32_t cp) { return cp >= 0x3041 && cp <= 0x309F; }
bool IsKatakana(uint32_t cp) {
  return (cp >= 0x30A0 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F);
}
bool IsKanji(uint32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || cp == 0x3005;
}

}  // namespace

bool IsJapaneseLetter(uint32_t cp) { return IsHiragana(cp) || IsKatakana(cp) || IsKanji(cp); }

bool IsAlphanumeric(uint32_t cp) {
  if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
  // letters.
  return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x370 && cp <= 0x52F) ||
         (cp >= 0xFF10 && cp <= 0xFF19) || (cp >= 0xFF21 && cp <= 0xFF3A) || (cp >= 0xFF41 && cp <= 0xFF5A);
}

namespace {

// Letters and digits of the alphabetic scripts belong to the Japanese word they touch ("100階").
// Of the breaks UAX #14 allows between `before` and `after`, those a line should end on.
BreakKind Kind(uint32_t before, uint32_t after) {
  if (IsHangul(before) && IsHangul(after)) return BreakKind::Emergency;
  const bool jb = IsJapaneseLetter(before), ja = IsJapaneseLetter(after);
  // With no Japanese letter on either side, such as after a space between Latin words, the break
  // is an ordinary one.
  if (!jb && !ja) return BreakKind::Preferred;
  const bool wordBefore = jb || IsAlphanumeric(before), wordAfter = ja || IsAlphanumeric(after);
  if (!wordBefore || !wordAfter) return BreakKind::Preferred;
  // A phrase is its content word and the kana after it; "を" always ends one.
  if (before == 0x3092) return BreakKind::Preferred;
  // In "私は学校" the break after は is Preferred, while 私|は and 学|校 fall through to Emergency.
  if (IsHiragana(before) && !IsHiragana(after)) return BreakKind::Preferred;
  return BreakKind::Emergency;
}

// The language libunibreak is told, from the script of the text.
const char* LanguageOf(std::string_view text) {
  const char* language = nullptr;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = text::NextCodePoint(text, i);
    // Kana settle it at once, even after Hangul; kanji alone leave the language null.
    if (IsHiragana(cp) || IsKatakana(cp)) return "ja";
    if (IsHangul(cp)) language = "ko";
  }
  return language;
}

bool IsTrailingSpace(uint32_t cp) { return cp == ' ' || cp == '\n' || cp == '\r' || cp == '\t'; }

}  // namespace

bool IsInvisible(uint32_t cp) { return cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x2060 || cp == 0xFEFF; }

int AdvanceOf(TTF_Font* f, uint32_t cp, bool bold) {
  if (IsInvisible(cp) || cp == '\r' || cp == '\n') return 0;
  // From the metrics kept with the font: laying out loads nothing.
  return Fonts::GlyphMetrics(f, cp, bold).advance;
}

void FindBreaks(std::string_view text, std::vector<BreakKind>& out) {
  static const bool ready = [] {
    init_linebreak();
    return true;
  }();
  (void)ready;
  out.resize(text.size());
  if (text.empty()) return;
  // The library writes its codes into the same bytes that the loop then turns into BreakKind, so
  // each code must be read before its byte is overwritten.
  char* raw = reinterpret_cast<char*>(out.data());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), LanguageOf(text), raw);
  uint32_t before = 0;
  size_t end = 0;  // the byte after `before`
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const uint32_t cp = text::NextCodePoint(text, i);
    // A break is graded one character late, because Kind needs the character on both sides. For
    // "あa", byte 2 is settled when 'a' is read, and byte 3 by the last line of the function.
    if (start > 0) {
      const char r = raw[end - 1];
      out[end - 1] = r == LINEBREAK_MUSTBREAK    ? BreakKind::Mandatory
                     : r == LINEBREAK_ALLOWBREAK ? Kind(before, cp)
                                                 : BreakKind::None;
    }
    for (size_t k = start; k + 1 < i; ++k) out[k] = BreakKind::None;
    before = cp;
    end = i;
  }
  out[text.size() - 1] = BreakKind::Mandatory;
}

LineLayout::LineLayout() {
  breaks_.reserve(64);
  units_.reserve(16);
}

void LineLayout::Split(TTF_Font* f, std::string_view text, size_t begin, size_t end, BreakKind least, int wrap,
                       bool bold) {
  size_t start = begin;
  int width = 0, spaces = 0;
  size_t content = begin;
  for (size_t i = begin; i < end;) {
    const uint32_t cp = text::NextCodePoint(text, i);
    const int advance = AdvanceOf(f, cp, bold);
    if (IsTrailingSpace(cp)) {
      // Spaces are held apart and join the width only once more content follows, so trailing ones
      // never make a unit too wide.
      spaces += advance;
    } else {
      width += spaces + advance;
      spaces = 0;
      content = i;
    }
    // The end of the range closes a unit whatever its break, so a recursive call covers its whole
    // piece.
    const BreakKind kind = i == end ? BreakKind::Mandatory : breaks_[i - 1];
    if (kind < least && i < end) continue;
    // At None every code point closes a unit, so the recursion stops there even if one is wider
    // than the wrap.
    if (least != BreakKind::None && wrap > 0 && width > wrap) {
      // Too wide for any line: it breaks where only long words do, and at last anywhere.
      Split(f, text, start, i, least == BreakKind::Preferred ? BreakKind::Emergency : BreakKind::None, wrap, bold);
    } else {
      // A lone '\n' gives an empty unit of width 0, which keeps the blank line in "a\n\nb". The
      // stored flag comes from breaks_, not from `kind`, so a range's end is not mistaken for a
      // paragraph's.
      units_.push_back({start, std::max(start, content), i, width, spaces, breaks_[i - 1] == BreakKind::Mandatory});
    }
    start = content = i;
    width = spaces = 0;
  }
}

// Needs first <= last. With null `lines` it only counts, which lets Lay try widths cheaply.
int LineLayout::Fill(size_t first, size_t last, int width, std::vector<TextLine>* lines) const {
  int count = 1;
  size_t lineStart = first;
  int used = units_[first].width;
  for (size_t u = first + 1; u <= last; ++u) {
    // The space between two units counts only if both share the line.
    const int grown = used + units_[u - 1].spaceWidth + units_[u].width;
    if (grown <= width) {
      used = grown;
      continue;
    }
    if (lines) lines->push_back({units_[lineStart].begin, units_[u - 1].end});
    ++count;
    lineStart = u;
    used = units_[u].width;
  }
  if (lines) lines->push_back({units_[lineStart].begin, units_[last].end});
  return count;
}

void LineLayout::Lay(TTF_Font* f, std::string_view text, int wrapPixels, bool bold, std::vector<TextLine>& lines) {
  lines.clear();
  units_.clear();
  if (text.empty()) return;
  FindBreaks(text, breaks_);
  Split(f, text, 0, text.size(), BreakKind::Preferred, wrapPixels, bold);
  size_t first = 0;
  for (size_t u = 0; u < units_.size(); ++u) {
    if (!units_[u].mandatoryAfter && u + 1 < units_.size()) continue;
    if (wrapPixels <= 0) {
      lines.push_back({units_[first].begin, units_[u].end});
    } else {
      // The fewest lines a greedy fill needs, then the narrowest width that still needs no more.
      const int count = Fill(first, u, wrapPixels, nullptr);
      int narrow = 0, wide = wrapPixels;
      // No width below the widest unit is worth trying, since that unit would overflow it.
      for (size_t k = first; k <= u; ++k) narrow = std::max(narrow, units_[k].width);
      if (count > 1) {
        // A wider line never needs more lines, so the width can be bisected. Four units of 40 with
        // spaces of 10 and a wrap of 140 fill as three and one; the search ends at 90, giving two
        // and two.
        while (narrow < wide) {
          const int mid = narrow + (wide - narrow) / 2;
          if (Fill(first, u, mid, nullptr) <= count)
            wide = mid;
          else
            narrow = mid + 1;
        }
      }
      Fill(first, u, count > 1 ? wide : wrapPixels, &lines);
    }
    first = u + 1;
  }
}

}  // namespace engine
