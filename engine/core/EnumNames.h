#pragma once
#include <span>
#include <string_view>

namespace topbin {
/// Names of an enumeration's values in order; a game enum overloads this in its own namespace.
template <class E> std::span<const std::string_view> enumNames(E*) { return {}; }
} // namespace topbin
