#pragma once
// The engine's advertising services: the primary and the secondary service (the local ones
// unless a real network's adapter is installed), their worker thread, their behaviour settings
// and the screen they show adverts on. Made at first use; the engine publishes its clock to them
// every frame, before it runs what their callbacks have posted to the main loop.

#include "engine/services/AdPresenter.h"
#include "engine/services/AdServiceSettings.h"
#include "engine/services/AdWorker.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/PrimaryAdService.h"
#include "engine/services/SecondaryAdService.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace topbin {

/// What the local services share: their thread, settings, draws and screen. Main thread, except
/// the worker and the queue.
struct AdServiceCore {
    explicit AdServiceCore(MainThreadQueue& queue) : main(queue) {}
    MainThreadQueue& main;
    AdWorker worker;
    AdServiceSettings settings;
    std::mt19937_64 rng{1};
    AdPresenter* presenter = nullptr;
    std::vector<std::pair<int, std::function<void(AppState)>>> appStateHandlers;
    int nextToken = 1;

    double draw01() { return std::uniform_real_distribution<double>(0, 1)(rng); }
    /// Seconds from now until a load's callback.
    double latency() { return settings.latencyMin + (settings.latencyMax - settings.latencyMin) * draw01(); }
    AdLoadOutcome loadOutcome();
    bool showFails();
    /// One line each for the inspector, filled in by the services.
    std::vector<std::function<void(std::vector<std::string>&)>> describers;
};

class AdServices {
public:
    explicit AdServices(MainThreadQueue& main);
    ~AdServices();
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    PrimaryAdService& primary();
    SecondaryAdService& secondary();
    /// A real network's adapter (or a test's) in place of the local service.
    void installPrimary(std::unique_ptr<PrimaryAdService> service) { primary_ = std::move(service); }
    void installSecondary(std::unique_ptr<SecondaryAdService> service) { secondary_ = std::move(service); }

    /// The local services' behaviour (the shipped file until replaced); the seed restarts the draws.
    AdServiceSettings& settings() { return core_->settings; }
    void configure(AdServiceSettings settings);
    void setPresenter(AdPresenter* presenter) { core_->presenter = presenter; }
    AdPresenter* presenter() const { return core_->presenter; }
    /// Headless runs and tests: callbacks due by a frame land in that frame on every run.
    void setDeterministic(bool on) { core_->worker.setDeterministic(on); }

    /// Main thread, at the start of every frame: the clock moves on.
    void frame(double realTime) { core_->worker.advance(realTime); }
    /// The application went to the background or came back (window focus).
    void applicationState(AppState state);
    /// Jobs of the services not yet run.
    size_t pending() const { return core_->worker.pending(); }

private:
    std::shared_ptr<AdServiceCore> core_;
    std::unique_ptr<PrimaryAdService> primary_;
    std::unique_ptr<SecondaryAdService> secondary_;
};

} // namespace topbin
