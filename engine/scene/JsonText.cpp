/*
 * Parses JSON that may hold comments and reduces the library's exceptions to one short line, which
 * loaders put behind a file label.
 */
#include "engine/scene/JsonText.h"

namespace topbin {

// "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> "line 2, column 5: ..."
std::string jsonErrorMessage(const std::exception& e) {
    std::string m = e.what();
    // Removes the bracketed exception id, which each nlohmann message starts with, up to and
    // including the space after it.
    if (m.rfind("[json.exception.", 0) == 0)
        if (size_t close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
    if (m.rfind("parse error at ", 0) == 0)
        m.erase(0, 15);
    else if (m.rfind("parse error: ", 0) == 0)
        m.erase(0, 13);
    for (char& c : m)
        if (c == '\n' || c == '\r') c = ' ';
    return m;
}

Status parseJsonText(std::string_view text, const std::string& label, nlohmann::json& out) {
    try {
        // The null is the unused parser callback, and `true` asks for exceptions, which the
        // handler below turns into a Status.
        out = nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr, true,
                                    /*ignore_comments=*/true);
        return {};
    } catch (const nlohmann::json::exception& e) {
        return Status::failure(label + ": " + jsonErrorMessage(e));
    }
}

} // namespace topbin
