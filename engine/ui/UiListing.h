#pragma once
// Every UI element of the running scene, one line each, for --list-ui: tests and players' bug
// reports can then name any button.
//   <path> <kind> <shown|hidden> <Type.method>[ <arg>]
// kind is the element's widget (button, toggle, slider, dropdown, scrollview, label, image,
// panel); an element's binding is what a press runs (several calls joined by ", "), "-" for none.

#include <string>
#include <vector>

namespace topbin {

class Engine;

std::vector<std::string> listUi(const Engine& engine);

} // namespace topbin
