#pragma once
// The local secondary advertising service: placements named in its settings, each loaded on the
// services' thread after a latency and shown once as a house advert; a rewarded placement
// completes only when watched to the end. Listeners are called on the services' thread.

#include "engine/services/SecondaryAdService.h"

#include <map>
#include <memory>
#include <mutex>

namespace topbin {

struct AdServiceCore;

class LocalSecondaryAdService : public SecondaryAdService {
public:
    explicit LocalSecondaryAdService(std::shared_ptr<AdServiceCore> core);

    void initialize(const std::string& gameId, bool testMode, InitializationListener listener) override;
    bool isInitialized() const override;
    void load(const std::string& placement, LoadListener listener) override;
    void show(const std::string& placement, ShowListener listener) override;
    void runOnMainLoop(std::function<void()> work) override;

    /// The placements this service serves and whether each is rewarded.
    static bool rewardedPlacement(const std::string& placement);
    static bool knownPlacement(const std::string& placement);

private:
    struct Shared {
        std::mutex mutex;
        bool initialized = false;
        bool testMode = false;
        std::map<std::string, uint32_t> loaded;  ///< placement -> creative, until shown
        std::map<std::string, uint64_t> loading; ///< placement -> current load
    };
    std::shared_ptr<AdServiceCore> core_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    uint64_t nextLoad_ = 1;
};

} // namespace topbin
