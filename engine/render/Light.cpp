/*
 * Lists a light in its engine's RenderWorld from onEnable until onDisable.
 */
#include "engine/render/Light.h"

#include "engine/Engine.h"
#include "engine/render/RenderWorld.h"

namespace topbin {

void Light::onEnable() { engine().render().lights.add(*this); }
void Light::onDisable() { engine().render().lights.remove(*this); }

} // namespace topbin
