/* Preloaded into the native show by first_frame.sh: notes, in milliseconds since the exec that
 * the script timed (ZARNEX_PROBE_T0, ns of CLOCK_REALTIME), when main starts and when the calls
 * that lead to the first frame begin and end; ends the process after the first buffer swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double since_exec(void) {
    static long long t0 = -1;
    if (t0 < 0) {
        const char* text = getenv("ZARNEX_PROBE_T0");
        t0 = text ? atoll(text) : 0;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return ((long long)now.tv_sec * 1000000000LL + now.tv_nsec - t0) / 1e6;
}

/* Processor time of the whole process: on a busy machine it tells work from waiting. */
static double cpu_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static void note(const char* what, double start) {
    fprintf(stderr, "probe %-28s %8.1f %8.1f %8.1f\n", what, start, since_exec(), cpu_ms());
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

typedef int (*main_fn)(int, char**, char**);
static main_fn real_main;
static int timed_main(int argc, char** argv, char** env) {
    note("exec to main", 0);
    return real_main(argc, argv, env);
}
int __libc_start_main(main_fn main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end) {
    int (*next)(main_fn, int, char**, void (*)(void), void (*)(void), void (*)(void), void*) =
        dlsym(RTLD_NEXT, "__libc_start_main");
    real_main = main;
    return next(timed_main, argc, argv, init, fini, rtld_fini, stack_end);
}

/* The SDL calls, declared here so the probe needs no SDL headers. */
typedef struct Opaque Opaque;
int SDL_Init(unsigned flags);
int SDL_InitSubSystem(unsigned flags);
int SDL_GetNumDisplayModes(int display);
int SDL_GetDisplayMode(int display, int index, void* mode);
Opaque* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags);
void* SDL_GL_CreateContext(Opaque* window);
int SDL_GL_MakeCurrent(Opaque* window, void* context);
void SDL_ShowWindow(Opaque* window);
void SDL_GL_SwapWindow(Opaque* window);

int SDL_Init(unsigned flags) {
    const double start = since_exec();
    const int result = NEXT(SDL_Init)(flags);
    note("SDL_Init", start);
    return result;
}
int SDL_InitSubSystem(unsigned flags) {
    const double start = since_exec();
    const int result = NEXT(SDL_InitSubSystem)(flags);
    note("SDL_InitSubSystem", start);
    return result;
}
int SDL_GetNumDisplayModes(int display) {
    const double start = since_exec();
    const int result = NEXT(SDL_GetNumDisplayModes)(display);
    note("SDL_GetNumDisplayModes", start);
    return result;
}
Opaque* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    const double start = since_exec();
    Opaque* result = NEXT(SDL_CreateWindow)(title, x, y, w, h, flags);
    note("SDL_CreateWindow", start);
    return result;
}
void* SDL_GL_CreateContext(Opaque* window) {
    const double start = since_exec();
    void* result = NEXT(SDL_GL_CreateContext)(window);
    note("SDL_GL_CreateContext", start);
    return result;
}
int SDL_GL_MakeCurrent(Opaque* window, void* context) {
    const double start = since_exec();
    const int result = NEXT(SDL_GL_MakeCurrent)(window, context);
    note("SDL_GL_MakeCurrent", start);
    return result;
}
void SDL_ShowWindow(Opaque* window) {
    const double start = since_exec();
    NEXT(SDL_ShowWindow)(window);
    note("SDL_ShowWindow", start);
}
void SDL_GL_SwapWindow(Opaque* window) {
    const double start = since_exec();
    NEXT(SDL_GL_SwapWindow)(window);
    note("first SDL_GL_SwapWindow", start);
    if (getenv("ZARNEX_PROBE_EXIT")) _exit(0);
}
