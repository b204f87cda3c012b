#pragma once
// The build's version: the project version, the commit it was built from and, for a tree with
// changes not committed, a hash of them. A replay record carries it: a record plays back bit for
// bit only in a build of the same tree.

#include <string_view>

namespace topbin {

std::string_view buildVersion();

} // namespace topbin
