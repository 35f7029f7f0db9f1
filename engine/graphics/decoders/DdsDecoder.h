#pragma once
// DirectDraw surface files: the first image of DXT1, DXT3 and DXT5 block
// compressed data, or of uncompressed 16-, 24- and 32-bit pixels described by
// channel masks. Mip levels, further faces and slices after it are not read.

#include "engine/graphics/decoders/DecodedImage.h"
#include "engine/util/Types.h"

namespace Engine {

// True when the data begins with the file's "DDS " signature.
Bool isDDS(const Byte* data, ULong size);

// False, with the image untouched, for a kind of data that is not read, a size
// past the budget or data shorter than its header says.
Bool decodeDDS(const Byte* data, ULong size, sDecodedImage& image);

} // namespace Engine
