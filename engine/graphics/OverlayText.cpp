/*
 * Builds the overlay as lines of text in a fixed order, each ending in a newline; with every
 * switch off the result is empty.
 */
#include "engine/graphics/OverlayText.h"

#include <locale>
#include <sstream>

namespace Engine {

WString composeOverlayText(const sOverlayStats& _stats)
{
    std::wostringstream out;
    // Keeps a global locale from grouping digits or changing the decimal point: 12345 stays 12345.
    out.imbue(std::locale::classic());
    if (_stats.showTextureMemory) {
        // The shifts round down within the chosen unit: 1048575 gives 1023 KBytes, 1048576 gives 1
        // MBytes.
        const UInt b = _stats.textureMemory;
        out << L"Tex mem: ";
        if (b < 1024)
            out << b << L" Bytes\n";
        else if (b < 0x100000)
            out << (b >> 10) << L" KBytes\n";
        else if (b < 0x40000000)
            out << (b >> 20) << L" MBytes\n";
        else
            out << (b >> 30) << L" GBytes\n";
    }
    if (_stats.showFps) {
        out << L"FPS: " << _stats.fps << L"\n";
        out << L"PPS: " << _stats.logicFps << L"\n";
        out << L"TPS: " << _stats.timerFps << L"\n";
    }
    if (_stats.showTriangles) {
        out << L"Triangles: " << _stats.triangles << L"\n";
        out << L"Chunks: " << _stats.chunks << L"\n";
    }
    if (_stats.showCursorPos && _stats.hasCursor)
        out << L"X: " << _stats.cursor.x << L"\nY: " << _stats.cursor.y << L"\n";
    return out.str();
}

} // namespace Engine
