#pragma once
// Turning a failed device call's result code into an engine failure that names
// the call and the code.

#include "engine/util/Types.h"

namespace Engine {

// The symbolic name of a result code ("S_OK", "D3DERR_DEVICELOST", ...), or "Unknown".
String getDirectXErrorName(Long _code);

// Throws "Direct3D function call failed\n" + call + "\n" + the code's name, as a
// failure whose call stack starts with an empty line and "Call Stack:".
[[noreturn]] void throwDirectXError(Long _code, const String& _call);

} // namespace Engine
