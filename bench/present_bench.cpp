// What showing part of a kept picture costs: the rectangles that changed, each
// copied to the window on its own, against one copy of the rectangle around
// them, in alternating rounds. Each present is followed by a round trip to the
// server, so the wall time holds the server's copying too; the CPU time is the
// process's alone (the driver's threads included). The sets are the screens'
// own: a tip's four arrows around a tile, the shop's medals and glows in a row,
// two corners, and single rectangles of growing size, whose slope gives what a
// pixel costs and whose start what a copy costs. Then full screen, the picture
// scaled into a window 1.28 times its size: the shop's changed rectangles
// scaled and shown one by one, against the rectangle around them scaled once
// (the device joins parts close together into one scaled copy). Needs a display (xvfb-run works).

#include "BenchTools.h"

#include "engine/platform/gl/GlDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>
// Xlib's macros (None, Bool) come after every header that uses those names.
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Engine::Platform;

namespace {

constexpr unsigned kWidth = 800;
constexpr unsigned kHeight = 600;
constexpr int kPresents = 200;
// Full screen: the picture shown 1.28 times its size, as on a 1024×768 screen.
constexpr unsigned kScaledWidth = 1024;
constexpr unsigned kScaledHeight = 768;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

sPresentRect around(const std::vector<sPresentRect>& _rects)
{
    unsigned left = _rects[0].x, top = _rects[0].y, right = left + _rects[0].width, bottom = top + _rects[0].height;
    for (const sPresentRect& r : _rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return {left, top, right - left, bottom - top};
}

unsigned long long pixels(const std::vector<sPresentRect>& _rects)
{
    unsigned long long total = 0;
    for (const sPresentRect& r : _rects)
        total += static_cast<unsigned long long>(r.width) * r.height;
    return total;
}

class cPresenter {
public:
    // `_scaled`: full screen, the picture kept in a target of its own and shown scaled.
    bool open(bool _scaled = false)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        GlDevice::prepareWindowAttributes();
        const unsigned width = _scaled ? kScaledWidth : kWidth;
        const unsigned height = _scaled ? kScaledHeight : kHeight;
        window = SDL_CreateWindow("present bench", 0, 0, int(width), int(height), SDL_WINDOW_OPENGL);
        if (!window)
            return false;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        display = info.info.x11.display;
        sPresentParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = FMT_X8R8G8B8;
        parameters.windowed = true;
        parameters.autoDepthStencilFormat = FMT_D24S8;
        if (_scaled) {
            parameters.pictureWidth = kWidth;
            parameters.pictureHeight = kHeight;
            parameters.shown = {0, 0, kScaledWidth, kScaledHeight};
            parameters.windowed = false;
            parameters.swapEffect = SWAPEFFECT_COPY_VSYNC;
            parameters.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        }
        device = std::make_unique<GlDevice>(window, parameters);
        if (!device->keepPicture(true) || device->pictureInWindow() == _scaled)
            return false;
        draw();
        device->present();
        draw();
        return device->present() == DR_OK;
    }

    ~cPresenter()
    {
        device.reset();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Wall and CPU seconds showing the rectangles takes, drawing aside: a
    // present of each alone, as the device would copy them apart, or
    // (`_together`) one present of them all, as the game asks for.
    void time(const std::vector<sPresentRect>& _rects, double& _wall, double& _cpu, bool _together = false)
    {
        _wall = _cpu = 0.0;
        for (int i = 0; i < kPresents; ++i) {
            draw();
            // The drawing done before the clock starts: what is timed is the showing.
            glFinish();
            XSync(display, False);
            const double wall = Bench::nowSeconds();
            const double cpu = cpuSeconds();
            if (_together)
                device->presentRects(_rects.data(), unsigned(_rects.size()));
            else
                for (const sPresentRect& r : _rects)
                    device->presentRects(&r, 1);
            XSync(display, False);
            _wall += Bench::nowSeconds() - wall;
            _cpu += cpuSeconds() - cpu;
        }
        _wall /= kPresents;
        _cpu /= kPresents;
    }

private:
    void draw()
    {
        device->clear(CLEAR_TARGET, 0xFF000000 | (++colour * 0x010305u & 0xFFFFFFu), 0.0f, 0);
        device->beginScene();
        device->endScene();
    }

    SDL_Window* window = nullptr;
    Display* display = nullptr;
    std::unique_ptr<GlDevice> device;
    unsigned colour = 0;
};

struct sSet {
    const char* what;
    std::vector<sPresentRect> rects;
};

double median(std::vector<double> _values)
{
    std::sort(_values.begin(), _values.end());
    return _values[_values.size() / 2];
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("present: no display (run under xvfb-run)\n");
        return 0;
    }
    cPresenter presenter;
    if (!presenter.open()) {
        std::printf("present: the display copies no part of a back buffer (%s)\n", SDL_GetError());
        return 0;
    }
    const int rounds = Bench::roundsFromEnvironment(9);
    const sSet sets[] = {
        {"tip's four arrows around a tile",
         {{330, 180, 40, 44}, {330, 300, 40, 44}, {262, 246, 44, 40}, {394, 246, 44, 40}}},
        {"shop's medals and glows in a row",
         {{116, 56, 69, 69}, {212, 48, 76, 76}, {312, 51, 76, 94}, {416, 56, 69, 69}, {512, 49, 76, 76},
          {616, 56, 69, 69}}},
        {"two far corners", {{0, 0, 32, 32}, {768, 568, 32, 32}}},
    };
    std::printf("present: a kept picture's changed rectangles copied to the window one by one, against one copy "
                "of the rectangle around them (%d presents a round, %d rounds; wall time with the server's "
                "copying, CPU of the process)\n",
                kPresents, rounds);
    for (const sSet& set : sets) {
        const std::vector<sPresentRect> one{around(set.rects)};
        std::vector<double> wallApart, cpuApart, wallOne, cpuOne;
        for (int r = 0; r < rounds; ++r) {
            double wall = 0.0, cpu = 0.0;
            presenter.time(set.rects, wall, cpu);
            wallApart.push_back(wall);
            cpuApart.push_back(cpu);
            presenter.time(one, wall, cpu);
            wallOne.push_back(wall);
            cpuOne.push_back(cpu);
        }
        std::printf("  %-34s apart: %zu copies of %6llu px %7.1f us wall %7.1f us CPU;  around: %7llu px %7.1f us "
                    "wall %7.1f us CPU;  apart / around %.2f wall %.2f CPU\n",
                    set.what, set.rects.size(), pixels(set.rects), median(wallApart) * 1e6, median(cpuApart) * 1e6,
                    pixels(one), median(wallOne) * 1e6, median(cpuOne) * 1e6, median(wallApart) / median(wallOne),
                    median(cpuApart) / median(cpuOne));
    }
    // One rectangle of growing size: a copy's fixed cost and a pixel's.
    std::printf("  one copy of a square of side:\n");
    const unsigned sides[] = {8, 64, 128, 256, 512};
    std::vector<double> walls, cpus;
    for (unsigned side : sides) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < rounds; ++r) {
            double w = 0.0, c = 0.0;
            presenter.time({{0, 0, side, side}}, w, c);
            wall.push_back(w);
            cpu.push_back(c);
        }
        walls.push_back(median(wall));
        cpus.push_back(median(cpu));
        std::printf("    %4u (%7u px): %7.1f us wall %7.1f us CPU\n", side, side * side, walls.back() * 1e6,
                    cpus.back() * 1e6);
    }
    // A copy's cost in pixels: the line through the sizes' times, its start over its slope.
    const auto copyInPixels = [&](const std::vector<double>& _times) {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        const double n = double(_times.size());
        for (size_t i = 0; i < _times.size(); ++i) {
            const double x = double(sides[i]) * double(sides[i]);
            sx += x;
            sy += _times[i];
            sxx += x * x;
            sxy += x * _times[i];
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        const double start = (sy - slope * sx) / n;
        return slope > 0.0 ? start / slope : -1.0;
    };
    const double wallPixels = copyInPixels(walls);
    const double cpuPixels = copyInPixels(cpus);
    std::printf("  a copy costs what %s pixels do in wall time, %s in CPU\n",
                wallPixels >= 0.0 ? std::to_string(long(wallPixels)).c_str() : "no number of",
                cpuPixels >= 0.0 ? std::to_string(long(cpuPixels)).c_str() : "no number of");

    cPresenter scaled;
    if (!scaled.open(true)) {
        std::printf("full screen: the picture cannot be shown scaled in parts here (%s)\n", SDL_GetError());
        return 0;
    }
    const std::vector<sPresentRect>& shop = sets[1].rects;
    const std::vector<sPresentRect> shopAround{around(shop)};
    std::vector<double> wallApart, cpuApart, wallOne, cpuOne;
    for (int r = 0; r < rounds; ++r) {
        double wall = 0.0, cpu = 0.0;
        scaled.time(shop, wall, cpu);
        wallApart.push_back(wall);
        cpuApart.push_back(cpu);
        scaled.time(shopAround, wall, cpu, true);
        wallOne.push_back(wall);
        cpuOne.push_back(cpu);
    }
    std::printf("full screen, scaled %ux%u to %ux%u: %s scaled apart: %zu parts of %llu px "
                "%7.1f us wall %7.1f us CPU;  around: %llu px %7.1f us wall %7.1f us CPU;  apart / around %.2f "
                "wall %.2f CPU\n",
                kWidth, kHeight, kScaledWidth, kScaledHeight, sets[1].what, shop.size(), pixels(shop),
                median(wallApart) * 1e6, median(cpuApart) * 1e6, pixels(shopAround), median(wallOne) * 1e6,
                median(cpuOne) * 1e6, median(wallApart) / median(wallOne), median(cpuApart) / median(cpuOne));
    return 0;
}
