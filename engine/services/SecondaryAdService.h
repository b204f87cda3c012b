#pragma once
// The secondary advertising service: full-screen video adverts from named placements, each one
// loaded, then shown once. Listeners are called on the service's own thread. A real network's
// adapter can stand in for the local service.

#include <functional>
#include <string>

namespace topbin {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

const char* errorName(InitializationError e);
const char* errorName(LoadError e);
const char* errorName(ShowError e);
const char* completionName(ShowCompletionState s);

struct InitializationListener {
    std::function<void()> complete;
    std::function<void(InitializationError, const std::string& message)> failed;
};

struct LoadListener {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, LoadError, const std::string& message)> failed;
};

struct ShowListener {
    std::function<void(const std::string& placement, ShowError, const std::string& message)> failed;
    std::function<void(const std::string& placement)> started;
    std::function<void(const std::string& placement)> clicked;
    std::function<void(const std::string& placement, ShowCompletionState)> complete;
};

class SecondaryAdService {
public:
    virtual ~SecondaryAdService() = default;
    virtual void initialize(const std::string& gameId, bool testMode, InitializationListener listener) = 0;
    virtual bool isInitialized() const = 0;
    virtual void load(const std::string& placement, LoadListener listener) = 0;
    virtual void show(const std::string& placement, ShowListener listener) = 0;
    /// Any thread: runs `work` on the main loop, before the game's hooks of a coming frame.
    virtual void runOnMainLoop(std::function<void()> work) = 0;
};

} // namespace topbin
