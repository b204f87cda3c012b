/*
 * Evaluates a value over time from sorted keys, either in straight lines or as a smooth cubic, and
 * converts such curves from and to JSON. Evaluation divides by the time between neighbouring keys,
 * so it needs strictly rising times, which read() enforces.
 */
#include "engine/core/Curve.h"

#include "engine/core/FieldJson.h"

#include <algorithm>
#include <cmath>

namespace topbin {

Curve::Curve(std::vector<Key> keys, bool smooth) : keys_(std::move(keys)), smooth_(smooth) {}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Written as a negation so that NaN also lands here and gives the first value. Past these two
    // checks there are at least two keys and time lies strictly between the outer ones.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (!(time < keys_.back().time)) return keys_.back().value;
    // Finds the first key later than time, so the key before it is at or before time.
    auto hi =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float u = (time - lo->time) / span;
    if (!smooth_) return lo->value + (hi->value - lo->value) * u;

    // Cubic Hermite with slopes from the neighbours (Fritsch-Carlson limited), so a curve eases
    // through its keys without overshooting between them.
    auto secant = [&](size_t i) {
        return (keys_[i + 1].value - keys_[i].value) / (keys_[i + 1].time - keys_[i].time);
    };
    size_t i = size_t(lo - keys_.begin());
    auto slope = [&](size_t k) -> float {
        if (k == 0) return secant(0);
        if (k + 1 == keys_.size()) return secant(k - 1);
        float a = secant(k - 1), b = secant(k);
        // Secants of opposite sign, or a flat one, mean a peak, dip or plateau: the slope is 0
        // there, which also avoids dividing by zero below.
        if (a * b <= 0) return 0.0f;
        // The harmonic mean leans to the gentler side: secants 1 and 3 give 1.5, not 2.
        return 2.0f / (1.0f / a + 1.0f / b);
    };
    // u runs from 0 to 1 across the segment, so slopes per unit of time are scaled by its length.
    float m0 = slope(i) * span, m1 = slope(i + 1) * span;
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * lo->value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * hi->value +
           (u3 - u2) * m1;
}

void FieldTraits<Curve>::read(Curve& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    const Json* keys = &j;
    bool smooth = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys" && it.key() != "smooth")
                c.fail("unknown key '" + it.key() + "' in a curve");
        auto k = j.find("keys");
        if (k == j.end()) c.fail("a curve needs \"keys\"");
        if (auto s = j.find("smooth"); s != j.end()) {
            if (!s->is_boolean()) c.fail("\"smooth\" must be true or false");
            smooth = s->get<bool>();
        }
        keys = &*k;
    }
    if (!keys->is_array()) c.fail("expected a curve: an array of [time, value] keys");
    std::vector<Curve::Key> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        c.push(std::to_string(i));
        const Json& e = (*keys)[i];
        detail::expectArray(e, 2, c);
        Curve::Key key{e[0].get<float>(), e[1].get<float>()};
        // Equal times are refused too, as they would make a zero span.
        if (!out.empty() && !(key.time > out.back().time)) c.fail("key times must rise");
        out.push_back(key);
        c.pop();
    }
    v = Curve(std::move(out), smooth);
}

void FieldTraits<Curve>::write(const Curve& v, JsonOut& out) {
    Json keys = Json::array();
    for (const auto& k : v.keys_)
        keys.push_back(Json::array({k.time, k.value}));
    // A linear curve is written as a bare array, which read() takes as not smooth.
    if (!v.smooth_)
        out.json() = std::move(keys);
    else
        out.json() = Json{{"keys", keys}, {"smooth", true}};
}

} // namespace topbin
