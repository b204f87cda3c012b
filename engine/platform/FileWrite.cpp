/*
 * Writes bytes to a path so that a regular file changes over in a single rename. resolve() does
 * the checking for both public functions: it follows links, stats the target and tests
 * permissions. writeFileReplacing() then picks a route from the result: an existing target that is
 * not a regular file is opened and written directly, while the rest go through a temporary file
 * that is filled, given its mode, synced, closed and renamed, in that order.
 */
#include "engine/platform/FileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace topbin {
namespace {

std::string reason(int error) { return std::strerror(error); }

/// What the name stands for once links are followed.
struct Target {
    std::string path; ///< the file to write (a link's target)
    bool exists = false;
    struct stat st {};
};

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Result<Target> resolve(const std::string& path) {
    if (path.empty()) return Status::failure("no file name");
    Target t;
    t.path = path;
    struct stat link {};
    // lstat looks at the name itself, so a dangling link is seen as a link and refused below
    // instead of passing for a name that is free. ENOENT is no error here: it means a new file.
    if (lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) return Status::failure(reason(errno));
    } else if (S_ISLNK(link.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return Status::failure("a link to nothing (" + reason(errno) + ")");
        t.path = real;
        std::free(real);
    }
    if (stat(t.path.c_str(), &t.st) == 0) {
        t.exists = true;
    } else if (errno != ENOENT) {
        return Status::failure(reason(errno));
    }
    if (t.exists && S_ISDIR(t.st.st_mode)) return Status::failure("it is a folder");
    if (t.exists && access(t.path.c_str(), W_OK) != 0) return Status::failure(reason(errno));
    if (!t.exists || S_ISREG(t.st.st_mode)) {
        // The temporary file goes next to it, so the folder must take a new file.
        const std::string dir = folderOf(t.path);
        struct stat d {};
        if (stat(dir.c_str(), &d) != 0 || !S_ISDIR(d.st_mode))
            return Status::failure("no folder '" + dir + "'");
        if (access(dir.c_str(), W_OK | X_OK) != 0)
            return Status::failure("the folder '" + dir + "': " + reason(errno));
    }
    return t;
}

// One write may take only part of the data: if 6 of 10 bytes go, the loop continues with the other
// 4. A zero return sets no error, so errno is filled in for callers that report it.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// The umask can only be read by setting it, hence the second call to put it back. A mask of 027
// turns 0644 into 0640.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

} // namespace

Status checkWritable(const std::string& path) {
    Result<Target> t = resolve(path);
    return t ? Status() : t.status();
}

Status writeFileReplacing(const std::string& path, std::string_view bytes) {
    Result<Target> resolved = resolve(path);
    if (!resolved) return resolved.status();
    const Target& t = *resolved;

    if (t.exists && !S_ISREG(t.st.st_mode)) {
        // A device or a pipe cannot be replaced, only written.
        int fd = open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return Status::failure(reason(errno));
        bool ok = writeAll(fd, bytes);
        // Saved before close() can overwrite it; a close error is reported only if the writing
        // succeeded.
        int error = errno;
        if (close(fd) != 0 && ok) ok = false, error = errno;
        return ok ? Status() : Status::failure(reason(error));
    }

    const std::string dir = folderOf(t.path);
    const std::string name =
        t.path.substr(t.path.rfind('/') == std::string::npos ? 0 : t.path.rfind('/') + 1);
    // rename cannot cross file systems, so the temporary file shares the target's folder. mkstemp
    // replaces the X's in place, leaving the real name in `temp` for the later unlink or rename.
    std::string temp = dir + "/." + name + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return Status::failure(reason(errno));
    auto fail = [&](int error) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return Status::failure(reason(error));
    };
    if (!writeAll(fd, bytes)) return fail(errno);
    // Out of mkstemp the file is 0600: give it what the file it replaces had, or a new file's.
    if (fchmod(fd, t.exists ? (t.st.st_mode & 07777) : newFileMode()) != 0) return fail(errno);
    // Syncing before the rename keeps a crash from leaving the final name on data that never
    // reached the disk.
    if (fsync(fd) != 0) return fail(errno);
    const int closing = close(fd);
    // Cleared before the result is tested, so fail() does not close the descriptor a second time.
    fd = -1;
    if (closing != 0) return fail(errno);
    if (rename(temp.c_str(), t.path.c_str()) != 0) return fail(errno);
    return {};
}

} // namespace topbin
