#pragma once
// The local primary advertising service: adverts load on the services' thread after a latency,
// fill or fail as the settings and the seed say, and show as the game's house adverts on the
// presenter; every callback is made on the services' thread.

#include "engine/services/PrimaryAdService.h"

#include <memory>

namespace topbin {

struct AdServiceCore;

class LocalPrimaryAdService : public PrimaryAdService {
public:
    explicit LocalPrimaryAdService(std::shared_ptr<AdServiceCore> core);
    ~LocalPrimaryAdService() override;

    void setIosAppPauseOnBackground(bool pause) override { iosPause_ = pause; }
    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    void initialize(std::function<void(const std::string&)> done) override;
    int subscribeAppState(std::function<void(AppState)> handler) override;
    void unsubscribeAppState(int token) override;
    std::shared_ptr<PrimaryAd> create(AdFormat format, const std::string& unitId, AdListener listener,
                                      AdOptions options) override;
    void openAdInspector(std::function<void(const std::string&)> done) override;
    void runOnMainLoop(std::function<void()> work) override;

    struct State;

private:
    std::shared_ptr<AdServiceCore> core_;
    RequestConfiguration configuration_;
    bool iosPause_ = false;
    bool initialized_ = false;
    std::vector<std::weak_ptr<State>> adverts_; ///< for the inspector
};

} // namespace topbin
