#include "game/shot/CameraManager.h"

#include "engine/core/Screen.h"
#include "engine/physics/RigidBody.h"
#include "game/shot/Shoot.h"

#include <cmath>

namespace topbin {

void CameraManager::awake() {
    share = std::static_pointer_cast<CameraManager>(shared());
    if (_cameraMain) _cameraMainComponent = _cameraMain->getComponentShared<Camera>();
}

void CameraManager::start() { updateCameraFOV(); }

void CameraManager::updateCameraFOV() {
    const bool portrait = Screen::width() < Screen::height();
    for (auto& cam : _camerasMain) {
        if (!cam || cam->orthographic) continue;
        cam->fieldOfView = float(portrait ? _FOVportrait : _FOVlandscape);
    }
}

void CameraManager::reset() {
    updateCameraFOV();
    if (!alive(Shoot::share) || !Shoot::share->_ball) return;
    Vec3 b = Shoot::share->_ball->transform().position();
    float len = glm::length(b);
    float yaw = len > 0.00001f ? std::atan2(-b.x / len, -b.z / len) * kRad2Deg : 0.0f;
    float s = std::sin(yaw * kDeg2Rad), c = std::cos(yaw * kDeg2Rad);
    if (_cameraMain) {
        Transform& t = _cameraMain->transform();
        t.setPosition({b.x + s * cameraMainDistanceToBall, cameraMainY, b.z + c * cameraMainDistanceToBall});
        t.setEulerAngles({6, yaw, 0});
    }
    if (_cameraBack) {
        Transform& t = _cameraBack->transform();
        t.setPosition({10 * s, yBackCamera, 10 * c});
        t.lookAt(b);
    }
    EventReset();
}

void CameraManager::describe(Fields& f) {
    f.field("_cameraMain", &CameraManager::_cameraMain);
    f.field("_cameraBack", &CameraManager::_cameraBack);
    f.field("_camerasMain", &CameraManager::_camerasMain);
    f.field("_FOVportrait", &CameraManager::_FOVportrait);
    f.field("_FOVlandscape", &CameraManager::_FOVlandscape);
    f.field("yBackCamera", &CameraManager::yBackCamera);
    f.field("cameraMainDistanceToBall", &CameraManager::cameraMainDistanceToBall);
    f.field("cameraMainY", &CameraManager::cameraMainY);
}

} // namespace topbin
