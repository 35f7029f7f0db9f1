/*
 * Constructing the object reads the file at once through loadSections; load takes a path of its
 * own, but only the constructor here sets fileName.
 */
#include "engine/config/cConstants.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

cConstants::cConstants(const String& _filename)
{
    ENGINE_TRY
        fileName = _filename;
        load(_filename);
    ENGINE_CATCH("cConstants::cConstants()")
}

cConstants::~cConstants() = default;

void cConstants::load(const String& _filename)
{
    ENGINE_TRY
        loadSections(_filename);
    ENGINE_CATCH("void cConstants::load(const String &_filename)")
}

} // namespace Engine
