#include "support/label_layout_check.h"

#include <linebreak.h>

#include <cmath>
#include <vector>
#include <string_view>

#include "engine/io/text_encoding.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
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

// Screen pixels between a text and an icon beside it.
constexpr float kIconGap = 4;

struct ScreenBox {
  float left, right, top, bottom;
};
ScreenBox Box(const engine::Affine2& toScreen, const engine::Rect& r) {
  const engine::Vec2 a = toScreen.Apply({r.x, r.y}), b = toScreen.Apply({r.x + r.width, r.y + r.height});
  return {std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y)};
}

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

  // Where the laid-out text lies on screen, against the picture it sits on and the icons beside it.
  engine::Rect own;
  engine::Affine2 toScreen;
  if (rt->Resolve(own, toScreen)) {
    const int column = static_cast<int>(label.alignment) % 3, row = static_cast<int>(label.alignment) / 3;
    const float x = column == 0 ? own.x : column == 1 ? own.x + (own.width - laid.x) / 2 : own.x + own.width - laid.x;
    const float y = row == 0 ? own.y + own.height - laid.y : row == 1 ? own.y + (own.height - laid.y) / 2 : own.y;
    const ScreenBox text = Box(toScreen, {x, y, laid.x, laid.y});
    // Only a label drawn on the picture: a caption beside or under a button is not on it.
    const engine::GameObject* backing = Backing(label.gameObject());
    engine::Rect back;
    engine::Affine2 backToScreen;
    if (backing && engine::ResolveUiObject(*backing, back, backToScreen)) {
      const ScreenBox b = Box(backToScreen, back);
      const float cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
      if (cx > b.left && cx < b.right && cy > b.top && cy < b.bottom &&
          (text.left < b.left + kRim || text.right > b.right - kRim))
        found.push_back(Describe(label) + "its text spans " + std::to_string(text.left) + " to " +
                        std::to_string(text.right) + " on screen, within " + std::to_string(kRim) +
                        " of the edges of " + backing->name() + " (" + std::to_string(b.left) + " to " +
                        std::to_string(b.right) + ")");
    }
    // Icons beside the text (its siblings and its own children; buttons are the rim check's).
    std::vector<const engine::GameObject*> near;
    for (const engine::Transform* t : {label.transform().parent(), &label.transform()})
      for (int i = 0; t && i < t->childCount(); ++i) near.push_back(&t->GetChild(i)->gameObject());
    for (const engine::GameObject* g : near) {
      auto* image = g->GetComponent<engine::Image>();
      engine::Rect r;
      engine::Affine2 m;
      if (g == &label.gameObject() || g == backing || !g->activeInHierarchy() || !image || !image->sprite ||
          g->GetComponent<engine::Button>() || !engine::ResolveUiObject(*g, r, m))
        continue;
      const ScreenBox icon = Box(m, r);
      // A picture under the text is its background, not an icon beside it.
      const float cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
      if (cx > icon.left && cx < icon.right && cy > icon.top && cy < icon.bottom) continue;
      const bool level = icon.top < text.bottom && text.top < icon.bottom;
      const float gap = std::fmax(icon.left - text.right, text.left - icon.right);
      if (level && gap < kIconGap)
        found.push_back(Describe(label) + "its text comes within " + std::to_string(gap) + " pixels of " + g->name());
    }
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
