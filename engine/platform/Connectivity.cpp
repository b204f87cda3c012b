/*
 * Decides whether the device is online from a forced answer, else an installed probe, else true.
 * interfaceProbe() builds a probe around interfacesUp(), which scans the system's interface list,
 * and remembers the result between calls.
 */
#include "engine/platform/Connectivity.h"

#include <chrono>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace topbin {

bool Connectivity::reachable() const {
    if (forced_) return *forced_;
    return probe_ ? probe_() : true;
}

bool Connectivity::interfacesUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        const int family = a->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

Connectivity::Probe Connectivity::interfaceProbe(double interval) {
    using Clock = std::chrono::steady_clock;
    struct Cache {
        Clock::time_point asked{};
        bool known = false, up = false;
    };
    // Copies of the returned std::function share this cache. With an interval of 1.0, calls at 0
    // s, 0.4 s and 1.2 s scan at the first and third only.
    auto cache = std::make_shared<Cache>();
    return [cache, interval] {
        const auto now = Clock::now();
        if (!cache->known || std::chrono::duration<double>(now - cache->asked).count() >= interval) {
            cache->up = interfacesUp();
            cache->asked = now;
            cache->known = true;
        }
        return cache->up;
    };
}

} // namespace topbin
