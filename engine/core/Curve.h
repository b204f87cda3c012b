#pragma once
// A curve of keys (time, value): weights over a normalised time, a distance, and the like.
//
// Scene field forms:
//   [[0, 0], [0.4, 1], [1, 0]]                        keys in rising time, straight lines between
//   {"keys": [[0, 0], [0.4, 1], [1, 0]], "smooth": true}   eased through the keys (no overshoot
//                                                     between two keys of equal value)
// Before the first key the curve holds the first value, after the last the last. No keys: 0.

#include "engine/core/Reflection.h"

#include <vector>

namespace topbin {

class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys, bool smooth = false);

    float evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool smooth() const { return smooth_; }

private:
    friend struct FieldTraits<Curve>;
    std::vector<Key> keys_;
    bool smooth_ = false;
};

TOPBIN_FIELD_TRAITS(Curve);

} // namespace topbin
