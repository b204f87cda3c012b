#pragma once
// Network reachability, as a phone reports it: whether the device has any network connection.
// The answer comes from a probe, which the command line can overrule (--offline, --online).
// Without a probe the device counts as online, so headless runs and tests never depend on the
// machine's network; the window installs the interface probe.

#include <functional>
#include <optional>
#include <string>

namespace topbin {

class Connectivity {
public:
    using Probe = std::function<bool()>;

    /// Online or not, as forced, else as the probe says (online without one).
    bool reachable() const;
    /// Installs the source of the answer (the interface probe, or a test's switch).
    void setProbe(Probe probe) { probe_ = std::move(probe); }
    /// Forces the answer (true --online, false --offline), or gives it back to the probe.
    void force(std::optional<bool> online) { forced_ = online; }
    std::optional<bool> forced() const { return forced_; }

    /// Whether a network interface other than loopback is up and has an address.
    static bool interfacesUp();
    /// interfacesUp(), asked again at most once per `interval` seconds of real time: the
    /// connection is read every frame, and a phone, too, hears of a change only when it comes.
    static Probe interfaceProbe(double interval = 1.0);

private:
    Probe probe_;
    std::optional<bool> forced_;
};

} // namespace topbin
