#pragma once
// Checks the labels of a drawn screen the way a reader meets them: every line of a label's laid-out text
// inside its box, clear of the rim of the panel or button it sits on and of the icons beside it, and no line that starts where
// its language forbids (before a closing mark, inside a Korean word, between characters UAX #14 keeps
// together).
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace layout_check {

// The problems of one label, each a line naming the label and what is wrong; empty when it reads well.
std::vector<std::string> Problems(engine::Text& label);
// The same for every label shown under `root`.
std::vector<std::string> ProblemsUnder(const engine::GameObject& root);

}  // namespace layout_check
