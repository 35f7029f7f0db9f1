#pragma once
// Pictures decoded on a worker thread while the main thread does something
// else (at the start: while the window and its GL context are made). The
// texture loader asks for a decoded picture by the file's bytes: a picture is
// served only for exactly the bytes it was decoded from, so which file serves
// a path, and what a damaged one does, stays the loader's own business.

#include "engine/graphics/decoders/DecodedImage.h"

#include <vector>

namespace Engine {

class PictureDecodeAhead {
public:
    // Reads the files that serve the paths now and starts decoding them;
    // a path without a file, or a file that is not a PNG, is left out.
    static void start(const std::vector<String>& _paths);
    // The picture decoded from exactly these bytes, waiting for its decoding
    // when it is still under way; handed out once. False when none was
    // started for them or it could not be decoded.
    static Bool take(const Byte* _data, ULong _size, sDecodedImage& _image);
    // Waits for what is under way and drops every picture not taken.
    static void forget();
};

} // namespace Engine
