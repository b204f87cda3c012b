// Arbitrary bytes as a session record (--replay, a saved shot): a refusal is one line, and what
// is read writes back to a text that reads the same.

#include "OneLine.h"
#include "engine/record/BuildVersion.h"
#include "engine/record/SessionRecord.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = topbin::parseSessionRecord(text, topbin::buildVersion());
    if (!read) {
        if (!topbin::fuzz::isOneLineRefusal(read.status())) __builtin_trap();
        // Past the version check too, whatever version the input claims.
        const auto json = nlohmann::json::parse(text, nullptr, false, true);
        if (!json.is_object() || !json.contains("version") || !json["version"].is_string()) return 0;
        read = topbin::parseSessionRecord(text, json["version"].get<std::string>());
        if (!read) {
            if (!topbin::fuzz::isOneLineRefusal(read.status())) __builtin_trap();
            return 0;
        }
    }
    const std::string written = topbin::sessionRecordText(*read);
    auto again = topbin::parseSessionRecord(written, read->version);
    if (!again || topbin::sessionRecordText(*again) != written) __builtin_trap();
    return 0;
}
