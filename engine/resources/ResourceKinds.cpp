#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"

namespace Engine {

// Each resource kind of the engine adds its line here, for example
//     manager.setFactory(RESOURCE_TEXTURE, &makeResource<cTexture>);
// The list lives in this one place rather than in static registrars of the
// kinds' own files, which the linker would drop from the static library.
void registerResourceKinds(cResourceManager& manager)
{
    manager.setFactory(RESOURCE_SOUND, &makeResource<cSound>);
}

} // namespace Engine
