#pragma once
// What the renderer draws: the cameras, mesh renderers, trails and lights that are enabled,
// each registered by the component itself as it is enabled and disabled, in that order.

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

class RenderWorld {
public:
    EnabledList<Camera> cameras;
    EnabledList<MeshRenderer> meshRenderers;
    EnabledList<TrailRenderer> trails;
    EnabledList<Light> lights;

    /// The first enabled camera tagged "MainCamera", or nullptr.
    Camera* mainCamera() const;
};

} // namespace topbin
