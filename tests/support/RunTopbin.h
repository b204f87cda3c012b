#pragma once
// The topbin executable run as a user runs it, for the command-line tests.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace topbin::test {

struct Outcome {
    int code = -1;
    std::string out; ///< standard output
    std::string err; ///< what went to `errFile`, unless that was /dev/null
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs topbin with `args` (a shell-quoted string); stderr goes to `errFile`.
inline Outcome topbin(const std::string& args, const std::string& errFile = "/dev/null") {
    Outcome r;
    FILE* p = popen((std::string(TOPBIN_EXE) + " " + args + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errFile != "/dev/null") r.err = slurp(errFile);
    return r;
}

} // namespace topbin::test
