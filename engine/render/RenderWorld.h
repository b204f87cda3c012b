#pragma once
// What the renderer draws: the cameras, mesh renderers, trails and lights that are enabled,
// each registered by the component itself as it is enabled and disabled, in that order; and the
// air they are seen through.

#include "engine/core/Math.h"

#include <algorithm>
#include <vector>

namespace topbin {

class Camera;
class MeshRenderer;
class TrailRenderer;
class Light;

/// Enabled components of one kind, in the order they were enabled.
template <class T> class EnabledList {
public:
    void add(T& c) {
        if (std::find(items_.begin(), items_.end(), &c) == items_.end()) items_.push_back(&c);
    }
    void remove(T& c) { std::erase(items_, &c); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

/// The light that comes from everywhere (a sky above, the ground below) and the haze far things
/// fade into. Every scene starts under these defaults: a clear day over a sunlit pitch.
struct Atmosphere {
    Vec3 skyAmbient{0.44f, 0.49f, 0.58f};
    Vec3 groundAmbient{0.30f, 0.33f, 0.27f};
    Vec3 fogColor{0.74f, 0.84f, 0.93f};
    Vec2 fogRange{90.0f, 420.0f}; ///< metres ahead of the eye: no haze before, all haze after
    bool operator==(const Atmosphere&) const = default;
};

class RenderWorld {
public:
    EnabledList<Camera> cameras;
    EnabledList<MeshRenderer> meshRenderers;
    EnabledList<TrailRenderer> trails;
    EnabledList<Light> lights;
    Atmosphere atmosphere;

    /// The first enabled camera tagged "MainCamera", or nullptr.
    Camera* mainCamera() const;
};

} // namespace topbin
