/*
 * Translates a device call's result code into its symbolic name and raises a failure carrying that
 * name. The name comes from a linear search of a constant table, and a code without a row still
 * yields a printable word. The throwing function builds its message around that lookup, stores it
 * as the error call stack, then throws the same text.
 */
#include "engine/graphics/DirectXError.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

namespace {

struct sErrorName {
    ULong code;
    const char* name;
};

// The codes are distinct, so row order does not affect the result.
const sErrorName kErrorNames[] = {
    {0x00000000u, "S_OK"},
    {0x00000001u, "S_FALSE"},
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004005u, "E_FAIL"},
    {0x8000FFFFu, "E_UNEXPECTED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070057u, "E_INVALIDARG"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760819u, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {0x8876081Au, "D3DERR_UNSUPPORTEDCOLORARG"},
    {0x8876081Bu, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {0x8876081Cu, "D3DERR_UNSUPPORTEDALPHAARG"},
    {0x8876081Du, "D3DERR_TOOMANYOPERATIONS"},
    {0x8876081Eu, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {0x8876081Fu, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {0x88760822u, "D3DERR_CONFLICTINGRENDERSTATE"},
    {0x88760823u, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
    {0x88760866u, "D3DERR_NOTFOUND"},
    {0x88760867u, "D3DERR_MOREDATA"},
    {0x88760868u, "D3DERR_DEVICELOST"},
    {0x88760869u, "D3DERR_DEVICENOTRESET"},
    {0x8876086Au, "D3DERR_NOTAVAILABLE"},
    {0x8876086Bu, "D3DERR_INVALIDDEVICE"},
    {0x8876086Cu, "D3DERR_INVALIDCALL"},
    {0x8876086Du, "D3DERR_DRIVERINVALIDCALL"},
    {0x88760B59u, "D3DXERR_INVALIDDATA"},
};

} // namespace

String getDirectXErrorName(Long _code)
{
    // Failure codes have the top bit set and arrive negative; the cast lets them match the
    // unsigned table, as -2005530520 becomes 0x88760868, D3DERR_DEVICELOST.
    for (const sErrorName& entry : kErrorNames)
        if (entry.code == ULong(_code))
            return entry.name;
    return "Unknown";
}

void throwDirectXError(Long _code, const String& _call)
{
    ENGINE_TRY
        const String message = "Direct3D function call failed\n" + _call + "\n" + getDirectXErrorName(_code);
        // Assigned, not appended, so text left by an earlier failure is replaced before the throw.
        getErrorCallStack() = message;
        throw cString(message);
    ENGINE_CATCH("\nCall Stack:")
}

} // namespace Engine
