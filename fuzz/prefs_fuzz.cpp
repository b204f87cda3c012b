// Arbitrary bytes as the preference database file: opening must never crash, and the store it
// gives must work.

#include "OneLine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    topbin::Log::setEcho(false);
    // A directory per input: moved-aside copies carry a time stamp and would pile up otherwise.
    std::string dir = (std::filesystem::temp_directory_path() / "topbin-prefs-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    const std::string path = dir + "/prefs.db";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    topbin::Log::beginCapture(); // what the store says of a damaged file is one line each
    {
        auto store = topbin::PrefsStore::open(path);
        for (const auto& entry : store->list())
            store->getInt(entry.key);
        store->setInt("score", 1);
        store->setString("mode", "penalty");
        // A save that fails must say why.
        if (store->isPersistent() && !store->commit() && store->whyNotSaved().empty()) std::abort();
        if (store->getInt("score") != 1) std::abort();
    }
    if (!topbin::fuzz::logLinesAreOneLine()) std::abort();
    std::filesystem::remove_all(dir);
    return 0;
}
