// Drawing 10,000 sprites in an 800 × 600 window (hidden, so only the drawing is
// measured), with one texture and alternating between two: the project's
// renderer against a raw OpenGL loop making the same draws from one buffer, and
// against SDL2's own SDL_Renderer (RenderGeometry and RenderCopy on its opengl
// driver). Each frame ends with its present and glFinish. Needs a display
// (xvfb-run works).

#include "BenchTools.h"
#include "GlCallCounter.h"
#include "RawGlLoop.h"
#include "SpriteScene.h"

#include "unit/graphics/GraphicsFakes.h"
#include "unit/support/ImageWriters.h"

#include "engine/files/cFileManager.h"
#include "engine/platform/gl/GlDevice.h"
#include "engine/platform/gl/GlHeaders.h"
#include "engine/platform/window/SdlRenderWindow.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/util/Conversions.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

using namespace Engine;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// One timed sample covers this many frames back to back, so a sample of 8 ms stands for 2 ms a
// frame. The report's name prints the count.
constexpr int kFramesPerRun = 4;
constexpr int kTextureSide = 64;

// A texture with a soft alpha edge, so blending has work to do.
TestSupport::sPixels texturePixels(ULong colour)
{
    // The first four rows and columns keep the colour but get alpha 0x80: 0xFFE04020 becomes
    // 0x80E04020 there, and the other texels stay opaque.
    TestSupport::sPixels image = TestSupport::solid(kTextureSide, kTextureSide, colour);
    for (UInt y = 0; y < UInt(kTextureSide); ++y)
        for (UInt x = 0; x < UInt(kTextureSide); ++x)
            if (x < 4 || y < 4)
                image.argb[y * kTextureSide + x] = (colour & 0xFFFFFF) | 0x80000000;
    return image;
}

// The raw loop's scene: the sprites' quads, and one draw for the whole scene
// or one per sprite where the texture alternates.
Bench::sRawScene rawScene(const std::vector<GLuint>& textures, int textureCount)
{
    // Vertices are only sized here; rawFrame fills them anew for each frame. The indices never
    // change, since sprite i owns vertices i*4 to i*4+3.
    Bench::sRawScene scene;
    Bench::orthoProjection(scene.projection, kWidth, kHeight);
    scene.vertices.resize(size_t(Bench::kSprites) * 4);
    scene.indices.resize(size_t(Bench::kSprites) * 6);
    // Two triangles a quad, corners 0 2 1 and 1 2 3, sharing the edge between corners 1 and 2.
    // Sprite 2 starts at vertex 8 and so gets 8 10 9 9 10 11.
    for (size_t i = 0; i < size_t(Bench::kSprites); ++i)
        for (int k = 0; k < 6; ++k)
            scene.indices[i * 6 + size_t(k)] = GLuint(i * 4 + size_t("\0\2\1\1\2\3"[k]));
    if (textureCount == 1) {
        scene.draws.push_back({textures[0], GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, unsigned(Bench::kSprites) * 6});
    } else {
        // Neighbouring sprites use different textures, so no two draws can be joined without
        // changing the order. Each draw covers six indices: sprite 3 starts at index 18 and takes
        // textures[1].
        for (unsigned i = 0; i < unsigned(Bench::kSprites); ++i)
            scene.draws.push_back({textures[i & 1], GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, i * 6, 6});
    }
    return scene;
}

// The raw loop's frame: the vertices filled from the sprites, then drawn.
void rawFrame(Bench::RawGlLoop& raw, Bench::sRawScene& scene, const std::vector<iGraphics::sSprite>& sprites)
{
    // The filling belongs to the measured frame, as it does in geometryFrame. The pointer runs
    // through the vector unchecked, so there must be no more than kSprites sprites. Bit 0 of the
    // corner number gives u and bit 1 gives v: corner 2 gets (0, 1).
    Bench::sRawVertex* v = scene.vertices.data();
    for (const iGraphics::sSprite& s : sprites)
        for (int k = 0; k < 4; ++k)
            *v++ = {s.corners[k].x, s.corners[k].y, 0.0f, 0xFFFFFFFFu, float(k & 1), float(k >> 1)};
    raw.frame(scene);
}

// SDL2's renderer on its opengl driver, with the same textures.
class SdlRenderer {
public:
    SdlRenderer(SDL_Window* window, const std::vector<TestSupport::sPixels>& images)
    {
        // The hint has to be set before the renderer is created, because the driver is chosen at
        // creation.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            throw std::runtime_error(SDL_GetError());
        // A hint is a preference, so the driver that was really chosen is printed with the
        // results.
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        std::printf("SDL renderer driver: %s\n", info.name);
        for (const auto& image : images) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               kTextureSide, kTextureSide);
            // The pitch is in bytes: 64 texels of 4 bytes make 256 a row. The format matches the
            // 32-bit ARGB values of the image.
            SDL_UpdateTexture(t, nullptr, image.argb.data(), kTextureSide * 4);
            // Source alpha over one minus source alpha for the colours, the same blending the raw
            // scene's draws ask for.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            textures.push_back(t);
        }
        // Sized once, so that no frame pays for an allocation. The index pattern is the raw
        // scene's, in the signed type SDL_RenderGeometry takes.
        vertices.resize(size_t(Bench::kSprites) * 4);
        indices.resize(size_t(Bench::kSprites) * 6);
        for (size_t i = 0; i < size_t(Bench::kSprites); ++i)
            for (int k = 0; k < 6; ++k)
                indices[i * 6 + size_t(k)] = int(i * 4) + "\0\2\1\1\2\3"[k];
    }
    ~SdlRenderer()
    {
        // Textures go first: destroying the renderer frees the textures that belong to it, and
        // their pointers would then be stale.
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
    }

    void copyFrame(const std::vector<iGraphics::sSprite>& sprites, int textureCount)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Only corner 0 and the fixed side are used, so this matches the other sides' picture
            // only while the sprites are upright squares of kSpriteSide. The null source rectangle
            // means the whole texture.
            const SDL_FRect to = {sprites[i].corners[0].x, sprites[i].corners[0].y, Bench::kSpriteSide,
                                  Bench::kSpriteSide};
            SDL_RenderCopyF(renderer, textures[textureCount == 1 ? 0 : i & 1], nullptr, &to);
        }
        finish();
    }

    void geometryFrame(const std::vector<iGraphics::sSprite>& sprites, int textureCount)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Vertex* v = vertices.data();
        for (const iGraphics::sSprite& s : sprites)
            for (int k = 0; k < 4; ++k)
                *v++ = {{s.corners[k].x, s.corners[k].y}, {255, 255, 255, 255}, {float(k & 1), float(k >> 1)}};
        // With one texture the whole scene goes over in a single call; with two, each sprite needs
        // a call of its own.
        if (textureCount == 1) {
            SDL_RenderGeometry(renderer, textures[0], vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        } else {
            // Indices count from the vertex pointer passed in, so the first six (0 2 1 1 2 3)
            // serve every sprite. Sprite 5 passes vertex 20 and draws 20 to 23.
            for (size_t i = 0; i < sprites.size(); ++i)
                SDL_RenderGeometry(renderer, textures[i & 1], vertices.data() + i * 4, 4, indices.data(), 6);
        }
        finish();
    }

private:
    void finish()
    {
        // SDL may queue draws until the present. glFinish then waits for the GL work to end, so
        // the time covers the drawing and not just the queuing.
        SDL_RenderPresent(renderer);
        glFinish();
    }

    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

} // namespace

int main()
{
    // A missing display counts as skipped, not failed, hence the exit status 0.
    if (!std::getenv("DISPLAY")) {
        std::printf("sprites: no display (run under xvfb-run)\n");
        return 0;
    }
    const int rounds = Bench::roundsFromEnvironment(9);
    std::string scratch;
    const std::string data = Bench::enterScratchData("sprites", scratch);
    const std::vector<TestSupport::sPixels> images = {texturePixels(0xFFE04020), texturePixels(0xFF2060E0)};
    // Written before the resource manager asks for them by these names. The other two sides take
    // the same pixels straight from memory.
    Bench::writeFile(data + "/a.png", TestSupport::pngFile(images[0]));
    Bench::writeFile(data + "/b.png", TestSupport::pngFile(images[1]));

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(SDL_GetError());
    // SDL reads the GL attributes when it creates a window, so they must be set before the three
    // windows below.
    Platform::GlDevice::prepareWindowAttributes();
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    SDL_Window* ourWindow = SDL_CreateWindow("project", 0, 0, kWidth, kHeight, flags);
    SDL_Window* rawWindow = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, flags);
    SDL_Window* sdlWindow = SDL_CreateWindow("sdl", 0, 0, kWidth, kHeight, flags);

    {
        // Everything that draws lives in this block, so it is destroyed while the windows it uses
        // still exist.
        cFileManager files(narrowToWide(data), "pack", nullptr);
        Platform::SdlRenderWindow renderWindow(ourWindow);
        TestSupport::MapConfig settings;
        TestSupport::MapConfig constants;
        TestSupport::TestGraphics graphics(Bench::graphicsContext(&renderWindow, settings, constants));
        // Every frame drawn whole: a kept picture would draw the repeated frames not at all.
        graphics.setPictureKept(false);
        SDL_HideWindow(ourWindow);
        // Taken before the raw loop and the SDL renderer are built, as each may make its own
        // context current. ourFrame needs this one to switch back.
        SDL_GLContext ourContext = SDL_GL_GetCurrentContext();
        cResourceManager resources;
        cTexture* textures[2] = {dynamic_cast<cTexture*>(resources.getTexture("a.png")),
                                 dynamic_cast<cTexture*>(resources.getTexture("b.png"))};
        if (!textures[0] || !textures[1])
            throw std::runtime_error("the textures did not load");

        Bench::RawGlLoop raw(rawWindow, false);
        std::vector<GLuint> rawTextures;
        for (const auto& image : images)
            rawTextures.push_back(raw.addTexture(kTextureSide, image.argb.data()));
        Bench::sRawScene rawScenes[2] = {rawScene(rawTextures, 1), rawScene(rawTextures, 2)};
        // One upload serves both scenes: their index lists are equal, and only the division into
        // draws differs.
        raw.setIndices(rawScenes[0]);
        SdlRenderer sdl(sdlWindow, images);
        const auto sprites = Bench::spriteScene();

        auto ourFrame = [&](int textureCount) {
            // The side timed before may have left its own context current, and these calls would
            // then go there.
            SDL_GL_MakeCurrent(ourWindow, ourContext);
            graphics.beginRender();
            for (size_t i = 0; i < sprites.size(); ++i)
                graphics.render(sprites[i], textures[textureCount == 1 ? 0 : i & 1], 0, 0);
            graphics.endRender();
            glFinish();
        };
        auto runs = [](const std::function<void()>& frame) {
            // The frame function is captured by value, since the temporary it was passed as is
            // gone by the time the run is called.
            return [frame] {
                for (int f = 0; f < kFramesPerRun; ++f)
                    frame();
            };
        };

        // A side that makes no GL call draws nothing, and its time measures nothing.
        for (int textureCount : {2, 1}) {
            // The count only grows, so a frame's calls are the difference between two readings.
            // This pass also draws each scene once before anything is timed.
            unsigned long long before = Bench::glCallCount();
            ourFrame(textureCount);
            const unsigned long long ourCalls = Bench::glCallCount() - before;
            before = Bench::glCallCount();
            rawFrame(raw, rawScenes[textureCount - 1], sprites);
            const unsigned long long rawCalls = Bench::glCallCount() - before;
            if (ourCalls == 0 || rawCalls == 0 || graphics.getLastRedraw() != cFrameDiff::REDRAW_ALL) {
                std::printf("sprites: a side drew nothing (GL calls: project %llu, raw loop %llu)\n", ourCalls,
                            rawCalls);
                return 1;
            }
        }

        for (int textureCount : {2, 1}) {
            const char* which = textureCount == 1 ? "one texture" : "alternating between two textures";
            const std::string name = std::string("sprites: 10,000 sprites, ") + which + ", " +
                                     std::to_string(kFramesPerRun) + " frames";
            auto ours = runs([&] { ourFrame(textureCount); });
            // The raw loop is timed for the alternating scene only; its one-texture scene serves
            // the check above and the index upload.
            if (textureCount == 2) {
                Bench::report(name, "raw GL loop from one buffer",
                              Bench::compare(rounds, ours, runs([&] { rawFrame(raw, rawScenes[1], sprites); })));
                // Counted on one extra frame a side, outside the timing, and divided by the
                // sprites: 20,000 calls for 10,000 sprites print as 2.00. A project figure below
                // the raw loop's means fewer calls for the same sprites.
                unsigned long long before = Bench::glCallCount();
                ourFrame(2);
                const double ourCalls = double(Bench::glCallCount() - before) / Bench::kSprites;
                before = Bench::glCallCount();
                rawFrame(raw, rawScenes[1], sprites);
                const double rawCalls = double(Bench::glCallCount() - before) / Bench::kSprites;
                std::printf("  GL calls per draw: project %.2f, raw loop %.2f\n", ourCalls, rawCalls);
            }
            Bench::report(name, "SDL_RenderGeometry",
                          Bench::compare(rounds, ours, runs([&] { sdl.geometryFrame(sprites, textureCount); })));
            Bench::report(name, "SDL_RenderCopy",
                          Bench::compare(rounds, ours, runs([&] { sdl.copyFrame(sprites, textureCount); })));
        }
        // The SDL renderer ran last. The project's context is made current again so that any GL
        // work in the releases reaches the context the textures belong to.
        SDL_GL_MakeCurrent(ourWindow, ourContext);
        textures[0]->release();
        textures[1]->release();
    }
    SDL_DestroyWindow(sdlWindow);
    SDL_DestroyWindow(rawWindow);
    SDL_DestroyWindow(ourWindow);
    SDL_Quit();
    // Leaves the scratch folder before it is removed, so the process does not stay in a deleted
    // directory.
    if (chdir("/") != 0)
        return 1;
    Bench::removeScratch(scratch);
    return 0;
}
