// The reference for start-up and idle: a minimal SDL2 + OpenGL program that opens
// a window with the same pixel format as the game, clears it and presents once;
// with the argument "idle" it goes on clearing and presenting 60 times a second
// until it is ended.

#include <SDL.h>
#include <SDL_opengl.h>

int main(int argc, char** argv)
{
    const bool idle = argc > 1 && SDL_strcmp(argv[1], "idle") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_OPENGL);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    // SDL turns SIGTERM into a quit event.
    for (Uint32 next = SDL_GetTicks(), running = idle; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        next += 1000 / 60;
        const Uint32 now = SDL_GetTicks();
        if (next > now)
            SDL_Delay(next - now);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
