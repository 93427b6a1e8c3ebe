#include "support/label_layout_check.h"

#include <linebreak.h>

#include <cmath>
#include <vector>
#include <string_view>

#include "engine/io/text_encoding.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace layout_check {
namespace {

// Closing brackets and marks, small kana and the prolonged-sound mark: Japanese never starts a line with them.
constexpr std::u32string_view kJapaneseNonStarters =
    U"、。，．・：；？！）」』】〕〉》〙〗ゝゞ々ーぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ…‥!?),.:;";

bool IsHangul(char32_t cp) { return cp >= 0xAC00 && cp <= 0xD7AF; }

// Screen pixels a label's text keeps from the edge of the panel or button under it: the rim's width.
constexpr float kRim = 8;

// The nearest ancestor drawn as a picture (a panel, a button), or nullptr.
const engine::GameObject* Backing(const engine::GameObject& label) {
  for (engine::Transform* t = label.transform().parent(); t; t = t->parent()) {
    const engine::GameObject& g = t->gameObject();
    if (auto* image = g.GetComponent<engine::Image>(); image && image->enabled() && image->sprite) return &g;
  }
  return nullptr;
}

std::string Describe(const engine::Text& label) { return label.gameObject().name() + " \"" + label.text + "\": "; }

}  // namespace

std::vector<std::string> Problems(engine::Text& label) {
  std::vector<std::string> found;
  auto* rt = label.GetComponent<engine::RectTransform>();
  if (label.text.empty() || !rt) return found;
  const engine::Vec2 laid = label.preferredSize();
  const engine::Rect box = rt->rect();
  if (laid.x > box.width + 1 || laid.y > box.height + 1)
    found.push_back(Describe(label) + "its text is " + std::to_string(laid.x) + " x " + std::to_string(laid.y) +
                    ", its box " + std::to_string(box.width) + " x " + std::to_string(box.height));

  // Where the text's widest line lies across, on screen, against the picture it sits on.
  engine::Rect own;
  engine::Affine2 toScreen;
  const engine::GameObject* backing = Backing(label.gameObject());
  engine::Rect back;
  engine::Affine2 backToScreen;
  // Only a label drawn on the picture: a caption beside or under a button is not on it.
  const auto inside = [](engine::Vec2 p, engine::Vec2 lo, engine::Vec2 hi) {
    return p.x > std::fmin(lo.x, hi.x) && p.x < std::fmax(lo.x, hi.x) && p.y > std::fmin(lo.y, hi.y) &&
           p.y < std::fmax(lo.y, hi.y);
  };
  if (backing && rt->Resolve(own, toScreen) && engine::ResolveUiObject(*backing, back, backToScreen) &&
      inside(toScreen.Apply({own.x + own.width / 2, own.y + own.height / 2}), backToScreen.Apply({back.x, back.y}),
             backToScreen.Apply({back.x + back.width, back.y + back.height}))) {
    const int column = static_cast<int>(label.alignment) % 3;
    const float left = column == 0 ? own.x : column == 1 ? own.x + (own.width - laid.x) / 2 : own.x + own.width - laid.x;
    const float textLeft = toScreen.Apply({left, own.y}).x, textRight = toScreen.Apply({left + laid.x, own.y}).x;
    const float backLeft = backToScreen.Apply({back.x, back.y}).x;
    const float backRight = backToScreen.Apply({back.x + back.width, back.y}).x;
    if (textLeft < backLeft + kRim || textRight > backRight - kRim)
      found.push_back(Describe(label) + "its text spans " + std::to_string(textLeft) + " to " +
                      std::to_string(textRight) + " on screen, within " + std::to_string(kRim) + " of the edges of " +
                      backing->name() + " (" + std::to_string(backLeft) + " to " + std::to_string(backRight) + ")");
  }

  // Every line after the first that the layout began (not a line break of the text).
  const std::string_view text = label.text;
  const std::u32string all = engine::text::Utf8ToCodePoints(label.text);
  bool japanese = false;
  for (char32_t cp : all) japanese = japanese || (cp >= 0x3041 && cp <= 0x30FF);
  std::vector<char> breaks(text.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), japanese ? "ja" : nullptr,
                      breaks.data());
  for (int k = 1; k < label.lineCount(); ++k) {
    const size_t gapBegin = label.lineSpan(k - 1).end, begin = label.lineSpan(k).begin;
    const std::string_view line = label.lineText(k);
    if (line.empty() || text.substr(gapBegin, begin - gapBegin).find('\n') != std::string_view::npos) continue;
    size_t i = begin;
    const char32_t first = engine::text::NextCodePoint(text, i);
    // The character before the break: the last of the gap (spaces) or of the line before.
    size_t j = begin;
    do --j;
    while (j > 0 && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80);
    const char32_t before = engine::text::NextCodePoint(text, j);
    const std::string where = Describe(label) + "line " + std::to_string(k + 1) + " \"" + std::string(line) + "\" ";
    if (japanese && kJapaneseNonStarters.find(first) != std::u32string_view::npos)
      found.push_back(where + "starts with a closing mark");
    if (IsHangul(before) && IsHangul(first)) found.push_back(where + "splits a Korean word");
    if (breaks[begin - 1] != LINEBREAK_ALLOWBREAK)
      found.push_back(where + "starts where Unicode's line breaking allows no break");
  }
  return found;
}

std::vector<std::string> ProblemsUnder(const engine::GameObject& root) {
  std::vector<std::string> found;
  for (engine::Text* label : root.GetComponentsInChildren<engine::Text>()) {
    if (label->color.a <= 0) continue;
    for (std::string& p : Problems(*label)) found.push_back(std::move(p));
  }
  return found;
}

}  // namespace layout_check
