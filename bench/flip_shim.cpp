// Frame-pacing probe for a real run of the game, loaded with LD_PRELOAD: it timestamps every
// SDL_Flip of the program and notes the process's CPU time, then writes what it saw to a file.
// Environment: FLIPSHIM_OUT (the file), FLIPSHIM_SKIP (flips before the measured window),
// FLIPSHIM_FRAMES (frame periods in the window). Lines written: "first_flip_realtime_ns N",
// "cpu_ns N" (user + system time over the window) and one "flip NS" per flip of the window
// (monotonic clock). The game itself is not changed; the flip it calls is SDL's.
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct SDL_Surface;

namespace {

int64_t Now(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

int64_t CpuNs() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return ((int64_t)u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000000 +
           ((int64_t)u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1000;
}

long EnvInt(const char* name, long fallback) {
    const char* v = getenv(name);
    return v && *v ? strtol(v, nullptr, 10) : fallback;
}

} // namespace

extern "C" int SDL_Flip(SDL_Surface* screen) {
    using Flip = int (*)(SDL_Surface*);
    static Flip real = (Flip)dlsym(RTLD_NEXT, "SDL_Flip");
    static const long skip = EnvInt("FLIPSHIM_SKIP", 250);
    static const long frames = EnvInt("FLIPSHIM_FRAMES", 1000);
    static long count = 0;
    static int64_t first_realtime = 0, cpu_start = 0;
    static std::vector<int64_t> stamps;
    const int64_t now = Now(CLOCK_MONOTONIC);
    if (count == 0) first_realtime = Now(CLOCK_REALTIME);
    if (count == skip) cpu_start = CpuNs();
    if (count >= skip && count <= skip + frames) stamps.push_back(now);
    if (count == skip + frames) {
        const int64_t cpu = CpuNs() - cpu_start;
        const char* out = getenv("FLIPSHIM_OUT");
        if (FILE* f = out ? fopen(out, "w") : nullptr) {
            fprintf(f, "first_flip_realtime_ns %lld\ncpu_ns %lld\n", (long long)first_realtime,
                    (long long)cpu);
            for (int64_t t : stamps) fprintf(f, "flip %lld\n", (long long)t);
            fclose(f);
        }
    }
    count++;
    return real ? real(screen) : -1;
}
