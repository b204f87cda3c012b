#include "engine/services/AdServices.h"

#include "engine/services/LocalPrimaryAdService.h"
#include "engine/services/LocalSecondaryAdService.h"

namespace topbin {

AdLoadOutcome AdServiceCore::loadOutcome() {
    if (!settings.scriptedLoads.empty()) {
        const AdLoadOutcome o = settings.scriptedLoads.front();
        settings.scriptedLoads.pop_front();
        return o;
    }
    const double d = draw01();
    if (d < settings.fillRate) return AdLoadOutcome::Fill;
    if (d < settings.fillRate + settings.errorRate) return AdLoadOutcome::Error;
    return AdLoadOutcome::NoFill;
}

bool AdServiceCore::showFails() {
    if (!settings.scriptedShowFailures.empty()) {
        const bool f = settings.scriptedShowFailures.front();
        settings.scriptedShowFailures.pop_front();
        return f;
    }
    return settings.showErrorRate > 0 && draw01() < settings.showErrorRate;
}

AdServices::AdServices(MainThreadQueue& main) : core_(std::make_shared<AdServiceCore>(main)) {
    configure(AdServiceSettings::shipped());
}

AdServices::~AdServices() {
    // The thread first: its jobs call into the services. Adverts may outlive both (a controller
    // kept in a static); they hold the core weakly.
    core_->worker.stop();
    primary_.reset();
    secondary_.reset();
}

void AdServices::configure(AdServiceSettings settings) {
    core_->rng.seed(settings.seed);
    core_->settings = std::move(settings);
}

PrimaryAdService& AdServices::primary() {
    if (!primary_) primary_ = std::make_unique<LocalPrimaryAdService>(core_);
    return *primary_;
}

SecondaryAdService& AdServices::secondary() {
    if (!secondary_) secondary_ = std::make_unique<LocalSecondaryAdService>(core_);
    return *secondary_;
}

void AdServices::applicationState(AppState state) {
    // A network's software hears of it on its own thread.
    for (auto& [token, handler] : core_->appStateHandlers)
        core_->worker.at(core_->worker.now(), [handler = handler, state] { handler(state); });
}

} // namespace topbin
