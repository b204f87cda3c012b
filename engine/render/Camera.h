#pragma once
// A camera: what the screen shows, and the mapping between screen pixels (origin bottom-left)
// and the world. The screen size is its engine's Screen; enabled cameras are listed in the
// engine's RenderWorld.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace topbin {

class Camera : public Component {
public:
    static void describe(Fields& f);

    float fieldOfView = 60;     ///< vertical, degrees
    float nearClipPlane = 0.3f; ///< metres
    float farClipPlane = 1000;  ///< metres
    bool orthographic = false;
    float orthographicSize = 5; ///< half the view height, metres
    float depth = 0;            ///< cameras draw in increasing depth
    /// Paints the whole screen with its background first, so the cameras under it (lower depth)
    /// are not drawn at all.
    bool clearScreen = false;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    /// Screen width over height.
    float aspect() const;
    /// Camera space as the renderer wants it: x right, y up, looking down -z.
    Mat4 viewMatrix() const;
    /// OpenGL clip space (depth -1..1), for camera space looking down -z.
    Mat4 projectionMatrix() const;

    /// The ray from the near plane through a pixel (z ignored), unit direction.
    Ray screenPointToRay(const Vec3& pixel) const;
    /// Pixel position of a world point; z is its distance in front of the camera, metres.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// The world point at a pixel, `pixel.z` metres in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& pixel) const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace topbin
