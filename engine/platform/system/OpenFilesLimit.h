#pragma once
// The process's limit of open files as the start meets it. A start short of
// descriptors fails wherever the next file happens to be opened (a log, a
// document, the sound, the display's connection, a library of the graphics
// driver), and most of those failures name anything but the limit: a
// graphics driver's may even end the process without a word.

#include "engine/util/Types.h"

namespace Engine {
namespace Platform {

// Whether fewer than `_count` descriptors can be opened now (and only for
// that reason: the limit of the process or of the system).
Bool fewerFreeFilesThan(int _count);
// What a start refused for the limit says, with the limit.
String openFilesRefusal();
// Throws the refusal when fewer descriptors are free than a start takes: its
// documents and logs, the sound, the display's connection and the graphics
// driver (about 16 in all on the software renderer), and as many again for
// the files the game opens while it runs.
void checkOpenFilesForStart();

} // namespace Platform
} // namespace Engine
