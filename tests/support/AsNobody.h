#pragma once
// Runs code as an ordinary user. Root ignores file permissions, so a test of a read-only file run
// as root proves nothing: as root the body runs in a child that has become "nobody"; as anyone
// else it runs in a child as that user.

#include <functional>
#include <optional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace topbin::test {

/// The user the body runs as: uid and gid, or nothing when root cannot become another user.
struct Unprivileged {
    uid_t uid = 0;
    gid_t gid = 0;
};

inline std::optional<Unprivileged> unprivilegedUser() {
    if (::geteuid() != 0) return Unprivileged{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0) return std::nullopt;
    return Unprivileged{nobody->pw_uid, nobody->pw_gid};
}

/// Runs `body` in a forked child as the unprivileged user and returns what it returned, or
/// nothing when the child could not drop its privileges or died.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& body) {
    const auto user = unprivilegedUser();
    if (!user) return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0))
            ::_exit(3);
        const std::string out = body();
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(4);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

} // namespace topbin::test
