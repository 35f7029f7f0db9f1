/*
 * Passes the particle kit's reads, writes and seeks through to an engine file.
 */
#include "engine/graphics/cFilePyro.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

Long cFilePyro::Read(void* pDest, Long nBytes)
{
    ENGINE_TRY
        if (!file || nBytes <= 0)
            return 0;
        // The count is positive here, so the unsigned cast cannot turn a negative length into a
        // huge one.
        return Long(file->read(pDest, ULong(nBytes)));
    ENGINE_CATCH("Engine::Long cFilePyro::Read( void *pDest, Long nBytes )")
}

Long cFilePyro::Write(const void* pSrc, Long nBytes)
{
    if (!file || nBytes <= 0)
        return 0;
    return Long(file->write(pSrc, ULong(nBytes)));
}

Long cFilePyro::Seek(Long nDistance, Long nOrigin)
{
    if (!file)
        return 0;
    return Long(file->seek(nDistance, static_cast<eSeekFrom>(nOrigin)));
}

} // namespace Engine
