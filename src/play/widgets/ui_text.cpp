/*
 * Formats numbers, joins table texts, and keeps labels inside their boxes. TextFitter::Update
 * compares the label with what was fitted last and calls Fit when something differs. Fit looks for
 * a kept size, then for the width class of the last text that was stepped down, and only then
 * shrinks the font and measures again. The result goes to the front of the kept sizes, which a
 * change of font or style empties.
 */
#include "play/widgets/ui_text.h"

#include <algorithm>

#include "engine/io/text_encoding.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "play/directors/scene_director.h"
#include "foundation/text/string_helper.h"

namespace ui {

std::string GroupedNumber(int64_t number, eLanguage language) {
  std::string grouped = Oakhollow::StringHelper::GetNumberStringWithMonetaryExpression(number);
  if (language != eLanguage::Russian) return grouped;
  // A no-break space, so a count never breaks over two lines.
  std::string out;
  for (char c : grouped) {
    if (c == ',')
      out += "\xC2\xA0";
    else
      out += c;
  }
  return out;
}

std::string GroupedNumber(int64_t number) {
  SceneDirector* director = SceneDirector::TryInstance();
  // Without a director there is no language to ask for, so the number is written as in English.
  return GroupedNumber(number, director ? SceneDirector::String().Language() : eLanguage::English);
}

std::string PaddedNumber(int64_t number, int digits) {
  // The sign is left out of the digit count: -5 with three digits becomes "-005".
  std::string text = std::to_string(number < 0 ? -number : number);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return number < 0 ? "-" + text : text;
}

std::string JoinedText(const std::string& first, const std::string& second) {
  // An empty side adds no stray space, and past this line both texts have a character to decode.
  if (first.empty() || second.empty()) return first + second;
  // Walks back over UTF-8 continuation bytes and then the lead byte, to the start of the last
  // character: in "300枚", six bytes long, i goes from 6 to 4 and then to 3.
  size_t i = first.size();
  while (i > 0 && (static_cast<unsigned char>(first[i - 1]) & 0xC0) == 0x80) --i;
  if (i > 0) --i;
  size_t j = 0;
  const char32_t before = engine::text::NextCodePoint(first, i), after = engine::text::NextCodePoint(second, j);
  const bool words = engine::IsAlphanumeric(before) && engine::IsAlphanumeric(after);
  // The test against 0x80 backs up the cast to char, which would otherwise turn U+013F into "?"
  // and count it as a mark.
  const bool sentence = std::string_view("?!.:;,").find(static_cast<char>(before)) != std::string_view::npos &&
                        before < 0x80 && !engine::IsJapaneseLetter(after);
  return words || sentence ? first + " " + second : first + second;
}

std::string HudFloorUnit() {
  if (SceneDirector::String().Language() == eLanguage::Korean) return SceneDirector::String().Get("UI", "FLOOR_UNIT");
  return "F";
}

}  // namespace ui

namespace {

// FNV-1a: a fit is kept by its text's hash and length, so keeping one copies no text.
uint64_t TextHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  return h;
}

}  // namespace

void TextFitter::Awake() {
  if (auto* label = GetComponent<engine::Text>()) _designedFontSize = label->fontSize;
  // Room for the texts a label shows in play, so remembering what was fitted copies into room it has.
  _fittedText.reserve(kKeptTextLength);
  _fittedFont.reserve(kKeptTextLength);
}

void TextFitter::SetDesignedFontSize(int size) {
  _designedFontSize = size;
  if (auto* label = GetComponent<engine::Text>()) label->fontSize = size;
  // The next Update fits again. Kept sizes may stay, as the designed size is part of their key.
  _fitted = false;
}

TextFitter::Key TextFitter::KeyNow(const engine::Text& label) const {
  Key key;
  key.textHash = TextHash(label.text);
  key.textLength = label.text.size();
  if (auto* rect = GetComponent<engine::RectTransform>()) key.box = rect->size();
  key.units = label.DrawnUnits();
  key.designed = _designedFontSize;
  key.minimum = MinFontSize;
  return key;
}

void TextFitter::ForgetOnStyleChange(const engine::Text& label) {
  // The font and these style values are not part of Key, so sizes kept under the old ones would
  // still match and have to go. Update watches only the font among them; a change of the others is
  // noticed at the next Fit.
  if (label.font == _fittedFont && label.bold == _fittedBold && label.outlineWidth == _fittedOutline &&
      label.lineSpacing == _fittedSpacing && label.wrap == _fittedWrap)
    return;
  _fittedFont = label.font;
  _fittedBold = label.bold;
  _fittedOutline = label.outlineWidth;
  _fittedSpacing = label.lineSpacing;
  _fittedWrap = label.wrap;
  _keptCount = 0;
  _classFontSize = 0;
}

void TextFitter::Keep(const Key& key, int fontSize) {
  // With three kept, the count becomes four and entries 0..2 move to 1..3. At eight the count
  // stays and the oldest entry is overwritten. The ranges overlap, hence the backward move.
  _keptCount = std::min(_keptCount + 1, kKeptFits);
  std::move_backward(_kept.begin(), _kept.begin() + static_cast<std::ptrdiff_t>(_keptCount) - 1,
                     _kept.begin() + static_cast<std::ptrdiff_t>(_keptCount));
  _kept[0] = {key, fontSize};
}

void TextFitter::Update() {
  engine::Text* label = GetComponent<engine::Text>();
  if (!label) return;
  // Checked every frame, so only what is cheap to read: the text, the font and the box's own size (a
  // rectangle resolved through its parents, and the canvas's scale, are read when the text changes).
  const auto* rect = GetComponent<engine::RectTransform>();
  const engine::Vec2 sizeDelta = rect ? rect->sizeDelta : engine::Vec2{};
  if (_fitted && label->text == _fittedText && label->font == _fittedFont && sizeDelta == _fittedSizeDelta) return;
  Fit();
}

void TextFitter::Fit() {
  engine::Text* label = GetComponent<engine::Text>();
  auto* rect = GetComponent<engine::RectTransform>();
  if (!label || !rect) return;
  // Zero means that no size has been recorded yet, so the label's present one is taken as
  // designed.
  if (_designedFontSize <= 0) _designedFontSize = label->fontSize;
  ForgetOnStyleChange(*label);
  const Key key = KeyNow(*label);
  // Recorded before the lookup, so that a hit which returns early also keeps Update quiet.
  _fittedText = label->text;
  _fittedSizeDelta = rect->sizeDelta;
  _fitted = true;
  for (size_t i = 0; i < _keptCount; ++i)
    if (_kept[i].key == key) {
      label->fontSize = _kept[i].fontSize;
      return;
    }
  const engine::Vec2 box = key.box;
  const auto fits = [&](engine::Vec2 laid) { return laid.x <= box.x + 0.5f && laid.y <= box.y + 0.5f; };
  label->fontSize = _designedFontSize;
  const engine::Vec2 designedSize = label->preferredSize();
  if (label->fontSize > MinFontSize && !fits(designedSize)) {
    Key classKey = key;
    classKey.textHash = 0;
    classKey.textLength = 0;
    // The class key leaves the text out, so another text of equal measured size can reuse the font
    // size. It must be a single line, since wrapped text may break differently as it shrinks.
    if (_classFontSize > 0 && classKey == _classKey && designedSize == _classSize && label->lineCount() == 1) {
      label->fontSize = _classFontSize;
    } else {
      ++_steppedFits;
      engine::Vec2 laid = designedSize;
      while (label->fontSize > MinFontSize && !fits(laid)) {
        // With a minimum of 28, a size of 33 steps to 31, 29 and 28. The minimum is not measured,
        // because the loop ends there whether the text fits or not.
        label->fontSize = std::max(MinFontSize, label->fontSize - 2);
        if (label->fontSize > MinFontSize) laid = label->preferredSize();
      }
      _classKey = classKey;
      _classSize = designedSize;
      _classFontSize = label->fontSize;
    }
  }
  Keep(key, label->fontSize);
}
