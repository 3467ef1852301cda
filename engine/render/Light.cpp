/*
 * Delegates to the scene object search, passing the inactive flag through.
 */
#include "engine/render/Light.h"

#include "engine/scene/Find.h"

namespace engine {

std::vector<Light*> Light::GetLights(bool includeInactive) { return FindObjectsOfType<Light>(includeInactive); }

}  // namespace engine
