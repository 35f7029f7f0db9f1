#include "engine/Ui/cFont.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cShader.h"
#include "engine/resources/cTexture.h"
#include "engine/resources/iMesh.h"
#include "engine/sound/cSound.h"

namespace Engine {

namespace {

iResource* makeMesh(const String& key)
{
    return iMesh::create(key);
}

} // namespace

// Each resource kind of the engine adds its line here. The list lives in this
// one place rather than in static registrars of the kinds' own files, which the
// linker would drop from the static library.
void registerResourceKinds(cResourceManager& manager)
{
    manager.setFactory(RESOURCE_TEXTURE, &makeResource<cTexture>);
    manager.setFactory(RESOURCE_SOUND, &makeResource<cSound>);
    manager.setFactory(RESOURCE_ATLAS, &makeResource<cAtlas>);
    manager.setFactory(RESOURCE_MESH, &makeMesh);
    manager.setFactory(RESOURCE_ANIMATION, &makeResource<cAnimation>);
    manager.setFactory(RESOURCE_SHADER, &makeResource<cShader>);
    manager.setFactory(RESOURCE_FONT, &makeResource<cFont>);
}

} // namespace Engine
