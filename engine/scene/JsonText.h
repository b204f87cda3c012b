#pragma once
// Reading JSON text for the data loaders (scenes, templates, animation): comments allowed, and
// a syntax error reported as one line.

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>

namespace topbin {

/// nlohmann's message without its prefix, on one line: "line 2, column 5: ...".
std::string jsonErrorMessage(const std::exception& e);

/// Parses `text` into `out`; a syntax error is "<label>: <message>".
Status parseJsonText(std::string_view text, const std::string& label, nlohmann::json& out);

} // namespace topbin
