/* Preloaded into a program under test: stamps its first present and counts the
 * presents, whether a frame is shown by a buffer swap or by copying a part of
 * the back buffer (GLX_MESA_copy_sub_buffer, fetched through SDL). BENCH_PRESENT_STAMP names a file that receives the monotonic time
 * (seconds) of the first present (of present number BENCH_STAMPED_PRESENT,
 * counted from 1, where that is set), after which the process ends when
 * BENCH_EXIT_AT_PRESENT is set; BENCH_PRESENT_COUNT names an 8-byte file that
 * holds the number of presents so far. */
#define _GNU_SOURCE
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counter;
static int settingsRead;
static int stamped;
static uint64_t seen;
/* The present to stamp, counted from 1. */
static uint64_t stampedPresent = 1;

static void presented(void)
{
    if (!settingsRead) {
        settingsRead = 1;
        const char* path = getenv("BENCH_PRESENT_COUNT");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd >= 0) {
            void* p = mmap(NULL, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED)
                counter = (volatile uint64_t*)p;
            close(fd);
        }
        const char* wanted = getenv("BENCH_STAMPED_PRESENT");
        if (wanted)
            stampedPresent = strtoull(wanted, NULL, 10);
    }
    if (counter)
        ++*counter;
    if (!stamped && ++seen >= stampedPresent) {
        stamped = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* path = getenv("BENCH_PRESENT_STAMP");
        FILE* out = path ? fopen(path, "w") : NULL;
        if (out) {
            fprintf(out, "%.9f\n", (double)now.tv_sec + (double)now.tv_nsec * 1e-9);
            fclose(out);
        }
        if (getenv("BENCH_EXIT_AT_PRESENT"))
            _exit(0);
    }
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static void (*real)(SDL_Window*);
    if (!real)
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    presented();
}

typedef void (*CopySubBuffer)(void* display, unsigned long drawable, int x, int y, int width, int height);
static CopySubBuffer realCopy;

static void countedCopy(void* display, unsigned long drawable, int x, int y, int width, int height)
{
    realCopy(display, drawable, x, y, width, height);
    presented();
}

void* SDL_GL_GetProcAddress(const char* name)
{
    static void* (*real)(const char*);
    if (!real)
        real = (void* (*)(const char*))dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
    void* function = real(name);
    if (function && name && strcmp(name, "glXCopySubBufferMESA") == 0) {
        realCopy = (CopySubBuffer)function;
        return (void*)&countedCopy;
    }
    return function;
}
