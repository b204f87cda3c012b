#pragma once
// Reading JSON text for the data loaders (scenes, templates, animation): comments allowed, and
// a syntax error reported as one line.

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>

namespace topbin {

/// nlohmann's message without its prefix, on one line: "line 2, column 5: ...".
std::string jsonErrorMessage(const std::exception& e);

/// Parses `text`; on a syntax error returns false with "<label>: <message>" in `error`.
bool parseJsonText(std::string_view text, const std::string& label, nlohmann::json& out, std::string& error);

} // namespace topbin
