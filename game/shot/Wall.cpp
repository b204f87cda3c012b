/*
 * Builds and dresses the wall. setWall turns the ball's position into an angle, the angle into a
 * number of defenders, draws that many bodies at random from the pool and sets them in a row 11 m
 * ahead of the ball. Bodies move between the pool and the current wall, while alpha and uniform
 * work on the renderers whichever list a body is in.
 */
#include "game/shot/Wall.h"

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "game/shot/DefenderKit.h"
#include "game/util/Math3d.h"

#include <cmath>
#include <string>

namespace topbin {

void Wall::awake() {
    share = std::static_pointer_cast<Wall>(shared());
    _bodies.clear();
    // The wall starts empty and switched off, whatever the two fields held before.
    _isWall = false;
    // The kits are handed to the bodies now: hidden bodies do not wake until they are shown.
    for (auto& r : _renderers)
        if (auto* kit = dynamic_cast<DefenderKit*>(r.get())) kit->dress();
    SetActiveWall(false);
}

void Wall::IsWall(bool value) {
    _isWall = value;
    SetActiveWall(value);
}

// Covers the pool as well as the standing wall, so hiding misses nobody. After showing, setWall
// hides whoever it does not draw.
void Wall::SetActiveWall(bool active) {
    for (auto* list : {&_bodies, &_bodiesEditor})
        for (auto& body : *list)
            if (body && body->activeSelf() != active) body->setActive(active);
}

float Wall::yawToGoal(Vec3 b) {
    float l = glm::length(b);
    // Angles are taken towards the world origin. A ball at (0, 0, -20) gives atan2(1, 0) = 90 and
    // so yaw 0; one at (-10, 0, -10) gives 45 and so yaw 45. A ball on the origin has no direction
    // and gets 90.
    float a = l > 0.00001f ? std::atan2(-b.z / l, -b.x / l) : 0.0f;
    return a * -57.29578f + 90;
}

int Wall::defendersFor(float yaw) {
    // The sign is dropped, so both sides get equal walls. Each limit belongs to the smaller wall:
    // 9.9 degrees gives 6 defenders, 10 gives 5.
    float y = std::abs(yaw);
    if (y < 10) return 6;
    if (y < 20) return 5;
    if (y < 30) return 4;
    if (y < 40) return 3;
    return 2;
}

void Wall::setWall(Vec3 ballPosition) {
    if (!_isWall) {
        SetActiveWall(false);
        return;
    }
    const float yaw = yawToGoal(ballPosition);
    const int n = defendersFor(yaw);

    // The last wall goes back to the pool before the draw, so that every body can be picked again
    // and none stands in both lists.
    for (auto& body : _bodies)
        _bodiesEditor.push_back(body);
    _bodies.clear();
    for (auto& body : _bodiesEditor)
        if (body) body->setActive(false);
    // A drawn body leaves the pool at once and cannot be drawn twice. With fewer bodies than n the
    // wall is just shorter.
    for (int k = 0; k < n && !_bodiesEditor.empty(); ++k) {
        int i = Random::range(0, int(_bodiesEditor.size()));
        _bodies.push_back(_bodiesEditor[size_t(i)]);
        _bodiesEditor.erase(_bodiesEditor.begin() + i);
    }

    const Ref<Transform>& pole = yaw > 0 ? _poleLeft : _poleRight;
    Vec3 d(0);
    if (pole) {
        Vec3 to = pole->position() - ballPosition;
        if (glm::length(to) > 0.00001f) d = glm::normalize(to);
    }
    Vec3 p(0);
    const float z = ballPosition.z;
    Math3d::LinePlaneIntersection(p, ballPosition, d, Vec3(0, 0, 1), Vec3(0, 0, z + 11));

    // For a ball on the -x side, with the line to the post crossing at x = -3.9, the bodies stand
    // at -4.4, -3.9, -3.4 and so on towards +x.
    const float s = yaw >= 0 ? 0.5f : -0.5f;
    Vec3 at(p.x - s, 0, p.z);
    for (auto& body : _bodies) {
        // An empty entry is skipped before the step, so it leaves no gap in the row.
        if (!body) continue;
        body->transform().setPosition(at);
        at.x += s;
        body->setActive(true);
    }
}

void Wall::setWallAlpha(bool isFront) {
    const float a = isFront ? 1.0f : 0.4f;
    const char* shader = isFront ? "Diffuse" : "Transparent/Diffuse";
    for (auto& r : _renderers) {
        if (!r) continue;
        auto& mats = r->materials();
        // Slots 0 to 2 are used below; a renderer with fewer is left as it is, its kit included.
        if (mats.size() < 3) continue;
        if (mats[2]) mats[2]->setShader(shader);
        for (size_t i = 0; i < 3; ++i)
            if (mats[i]) mats[i]->color.a = a;
        // Face, arms and legs fade with the shirt, or they would stand alone in front of the keeper.
        if (auto* kit = dynamic_cast<DefenderKit*>(r.get())) kit->fadeBody(shader, a);
    }
}

void Wall::setWallUniform(Country country) {
    auto names = enumNames(static_cast<Country*>(nullptr));
    // A negative country wraps to a huge index, so the one size check below rejects both ends and
    // the kit keeps its texture.
    const size_t c = size_t(int(country));
    Assets& assets = engine().assets();
    for (auto& r : _renderers) {
        if (!r) continue;
        auto& mats = r->materials();
        if (mats.size() < 3) continue;
        if (mats[2] && c < names.size())
            mats[2]->mainTexture = Texture::load(assets, "Uniform/UniformFootball_" + std::string(names[c]));
        int first = Random::range(2, 22), second = Random::range(2, 22);
        if (mats[0]) mats[0]->mainTexture = Texture::load(assets, "Numbers/number" + std::to_string(first));
        if (mats[1]) mats[1]->mainTexture = Texture::load(assets, "Numbers/number" + std::to_string(second));
    }
}

void Wall::describe(Fields& f) {
    f.field("_bodiesEditor", &Wall::_bodiesEditor);
    f.field("_bodies", &Wall::_bodies);
    f.field("_poleLeft", &Wall::_poleLeft);
    f.field("_poleRight", &Wall::_poleRight);
    f.field("_renderers", &Wall::_renderers);
    f.field("_isWall", &Wall::_isWall);
    f.method("OnToggle_Wall", &Wall::OnToggle_Wall);
    f.method("IsWall", static_cast<void (Wall::*)(bool)>(&Wall::IsWall));
}

} // namespace topbin
