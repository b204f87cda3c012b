/*
 * Shares a renderer's materials out to the meshes that make up a defender, and fades or measures
 * those meshes as one. Dressing happens once, and fading makes sure of it first, so the body is
 * never recoloured before its materials are its own.
 */
#include "game/shot/DefenderKit.h"

#include "engine/core/SceneObject.h"

namespace topbin {

void DefenderKit::dress() {
    if (_dressed) return;
    _dressed = true;
    auto& mats = materials();
    auto wear = [](const Ref<MeshRenderer>& part, const MaterialRef& m) {
        if (part && m) part->setSharedMaterial(m);
    };
    // A short material list is allowed: parts whose slot is missing or empty keep what they wear.
    if (mats.size() > 0) wear(_numberBack, mats[0]);
    if (mats.size() > 1) wear(_numberFront, mats[1]);
    if (mats.size() > 2)
        for (auto& part : _shirt)
            wear(part, mats[2]);
    // Own copies: one defender's fade must not reach a body that shares the template's materials.
    for (auto& part : _body)
        if (part) part->materials();
}

void DefenderKit::fadeBody(std::string_view shader, float alpha) {
    dress();
    for (auto& part : _body) {
        if (!part) continue;
        for (auto& m : part->materials()) {
            if (!m) continue;
            m->setShader(shader);
            m->color.a = alpha;
        }
    }
}

Bounds DefenderKit::bounds() const {
    bool any = false;
    Bounds all;
    auto take = [&](const Ref<MeshRenderer>& part) {
        if (!part || !part->isActiveAndEnabled()) return;
        Bounds b = part->bounds();
        // The first drawn part becomes the starting box, so the default box never widens the
        // result.
        if (!any) all = b, any = true;
        all.encapsulate(b.min()), all.encapsulate(b.max());
    };
    take(_numberBack);
    take(_numberFront);
    for (auto& p : _shirt)
        take(p);
    for (auto& p : _body)
        take(p);
    // With nothing drawn, the answer is a box of no size at the defender's position.
    if (!any) all = Bounds{transform().position(), Vec3(0)};
    return all;
}

void DefenderKit::describe(Fields& f) {
    describeRenderer(f);
    f.field("_numberBack", &DefenderKit::_numberBack);
    f.field("_numberFront", &DefenderKit::_numberFront);
    f.field("_shirt", &DefenderKit::_shirt);
    f.field("_body", &DefenderKit::_body);
}

} // namespace topbin
