// The DXT decoding checked against the OpenGL implementation's own S3TC
// decompression, over blocks of every colour and alpha form. Skipped where
// there is no display or the implementation has no S3TC.

#include "engine/graphics/decoders/DdsDecoder.h"
#include "unit/support/LittleEndian.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/util/Random.h"

#include "unit/support/HiddenGlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Engine;

namespace {

using TestSupport::u32;

class DdsAgainstGl : public ::testing::Test {
public:
    static TestSupport::HiddenGlWindow display;
    static SDL_GLContext context;

    static void SetUpTestSuite()
    {
        display.open("dds test");
        if (display.get())
            context = SDL_GL_CreateContext(display.get());
    }
    static void TearDownTestSuite()
    {
        if (context)
            SDL_GL_DeleteContext(context);
        context = nullptr;
        display.close();
    }

    void SetUp() override
    {
        if (!context)
            GTEST_SKIP() << "no display";
        if (!SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc"))
            GTEST_SKIP() << "no S3TC in this OpenGL";
    }

    // The implementation's texels (blue, green, red, alpha) of the block data.
    static std::vector<Byte> glDecode(GLenum format, const std::string& blocks, int width, int height)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GLsizei(blocks.size()), blocks.data());
        std::vector<Byte> texels(size_t(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glDeleteTextures(1, &texture);
        return texels;
    }
};

TestSupport::HiddenGlWindow DdsAgainstGl::display;
SDL_GLContext DdsAgainstGl::context = nullptr;

} // namespace

TEST_F(DdsAgainstGl, EveryKindOfBlockDecodesAsTheImplementationDoes)
{
    struct Kind {
        const char* code;
        GLenum format;
        size_t blockSize;
    };
    const Kind kinds[] = {
        {"DXT1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8},
        {"DXT3", GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16},
        {"DXT5", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
    };
    constexpr int kWidth = 64;
    constexpr int kHeight = 16;
    seedRandom(7);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.code);
        std::string blocks;
        for (int i = 0; i < kWidth * kHeight / 16; ++i)
            for (size_t b = 0; b < kind.blockSize; ++b)
                blocks += char(nextRandom() & 255);
        // Half of the DXT1 blocks take the three-colour form, half of the
        // DXT5 blocks the six-alpha form.
        const std::string header = "DDS " + u32(124) + u32(0x1007) + u32(kHeight) + u32(kWidth)
                                   + std::string(12, '\0') + std::string(44, '\0') + u32(32) + u32(0x4) + kind.code
                                   + std::string(20, '\0') + u32(0x1000) + std::string(16, '\0');
        sDecodedImage ours;
        const std::string file = header + blocks;
        ASSERT_TRUE(decodeDDS(reinterpret_cast<const Byte*>(file.data()), ULong(file.size()), ours));
        const std::vector<Byte> theirs = glDecode(kind.format, blocks, kWidth, kHeight);
        ASSERT_EQ(ours.pixels.size(), theirs.size());
        // Decoders may round the interpolated thirds and sevenths differently.
        int worst = 0;
        for (size_t i = 0; i < theirs.size(); ++i)
            worst = std::max(worst, std::abs(int(ours.pixels[i]) - int(theirs[i])));
        EXPECT_LE(worst, 1);
    }
}
