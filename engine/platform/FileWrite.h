#pragma once
// Writing a file the player names (a screenshot): all of it or nothing. The bytes go to a
// temporary file in the same folder, which then takes the name in one rename, so a full disk
// or a crash never leaves half a file. The path is treated as an image tool treats it: a link
// is followed and its target replaced; an existing file keeps its permissions, a new one is
// 0644 as the umask allows; a folder, a link to nothing or (for a user who may not write it) a
// read-only file is refused; a device or a pipe is written in place.

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace topbin {

/// Whether `path` could be written as writeFileReplacing() would: refuses up front what it
/// would refuse, without touching anything.
Status checkWritable(const std::string& path);

/// Writes `bytes` to `path` as described above; on failure the old file (if any) is untouched
/// and no temporary file is left.
Status writeFileReplacing(const std::string& path, std::string_view bytes);

} // namespace topbin
