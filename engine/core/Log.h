#pragma once
// The engine's diagnostic log: free text, to stderr and optionally to a file.
// A line repeated on consecutive calls is folded into "(repeated N times)".

#include <string>
#include <string_view>
#include <vector>

namespace topbin {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    /// Also append every line to `path` (empty closes the file). Returns false if it cannot be
    /// written (a folder, a read-only file, no such folder). A new file is made at the first
    /// line, 0644 as the umask allows, so a run that logs nothing leaves nothing.
    static bool setFile(const std::string& path);
    /// Why a line could not be written to the file (a full disk), or empty; after a failure the
    /// file gets no more lines. Closing the file clears it.
    static const std::string& fileError();
    /// Whether lines go to stderr (tests turn this off and capture instead).
    static void setEcho(bool echo);
    /// Whether the stderr echo turns the game's mark-up into ANSI colour. On by default when stderr
    /// is a terminal (and NO_COLOR is unset); the file and captures always keep the text as written.
    static void setTerminalColour(bool on);
    /// Flushes a pending "(repeated N times)" line.
    static void flush();

    /// Capture for tests: every line written while capturing is also kept here.
    static void beginCapture();
    static std::vector<std::string> endCapture();
    static const std::vector<std::string>& captured();
};

/// The game's rich-text mark-up ("<color=#c3ff55>", "<b>", "<i>", "<size=..>" and their closing
/// tags) as ANSI escapes for a terminal; anything that is not a known tag stays as it is.
std::string markupToAnsi(std::string_view text);

/// A name from a file, quoted for a one-line message: control characters escaped, long text cut.
std::string inQuotes(std::string_view s);

/// C#-style composite formatting: "x = {0}, z = {1}". Numbers print in their shortest exact form.
std::string formatText(std::string_view pattern, const std::vector<std::string>& args);
std::string toText(float v);
std::string toText(double v);
std::string toText(int v);
std::string toText(bool v);
inline std::string toText(std::string_view v) { return std::string(v); }
inline std::string toText(const char* v) { return std::string(v); }
inline std::string toText(const std::string& v) { return v; }

template <class... A> std::string format(std::string_view pattern, const A&... args) {
    return formatText(pattern, {toText(args)...});
}

} // namespace topbin
