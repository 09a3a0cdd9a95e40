// Frame-pacing probe for a real run of the game, loaded with LD_PRELOAD: it timestamps the
// frame's one SDL_PollEvent (the game sends a picture only when it changed, so the flips do not
// mark every frame) and notes the process's CPU time, and that of the X server when
// FLIPSHIM_XPID names it, then writes what it saw to a file. Environment: FLIPSHIM_OUT (the
// file), FLIPSHIM_SKIP (frames before the measured window), FLIPSHIM_FRAMES (frame periods in
// the window). Lines written: "first_flip_realtime_ns N" (the first SDL_Flip, the first
// picture), "cpu_ns N" (user + system time over the window), "xserver_cpu_ns N", and one
// "flip NS" per frame of the window (monotonic clock). The game itself is not changed.
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct SDL_Surface;
union SDL_Event;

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

// User + system time of another process, from /proc/PID/stat (fields 14 and 15, in ticks).
int64_t ProcessCpuNs(long pid) {
    if (pid <= 0) return 0;
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char* p = buf;
    for (const char* q = buf; *q; q++)
        if (*q == ')') p = q + 1; // past the command name, which may hold blanks
    long long ut = 0, st = 0;
    if (sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &ut, &st) != 2)
        return 0;
    return (ut + st) * (1000000000 / sysconf(_SC_CLK_TCK));
}

long EnvInt(const char* name, long fallback) {
    const char* v = getenv(name);
    return v && *v ? strtol(v, nullptr, 10) : fallback;
}

int64_t first_realtime = 0;

} // namespace

extern "C" int SDL_Flip(SDL_Surface* screen) {
    using Flip = int (*)(SDL_Surface*);
    static Flip real = (Flip)dlsym(RTLD_NEXT, "SDL_Flip");
    if (first_realtime == 0) first_realtime = Now(CLOCK_REALTIME);
    return real ? real(screen) : -1;
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static Poll real = (Poll)dlsym(RTLD_NEXT, "SDL_PollEvent");
    static const long skip = EnvInt("FLIPSHIM_SKIP", 250);
    static const long frames = EnvInt("FLIPSHIM_FRAMES", 1000);
    static const long xpid = EnvInt("FLIPSHIM_XPID", 0);
    static long count = 0;
    static int64_t cpu_start = 0, x_start = 0;
    static std::vector<int64_t> stamps;
    const int64_t now = Now(CLOCK_MONOTONIC);
    if (count == skip) {
        cpu_start = CpuNs();
        x_start = ProcessCpuNs(xpid);
    }
    if (count >= skip && count <= skip + frames) stamps.push_back(now);
    if (count == skip + frames) {
        const int64_t cpu = CpuNs() - cpu_start;
        const int64_t x = ProcessCpuNs(xpid) - x_start;
        const char* out = getenv("FLIPSHIM_OUT");
        if (FILE* f = out ? fopen(out, "w") : nullptr) {
            fprintf(f, "first_flip_realtime_ns %lld\ncpu_ns %lld\nxserver_cpu_ns %lld\n",
                    (long long)first_realtime, (long long)cpu, (long long)x);
            for (int64_t t : stamps) fprintf(f, "flip %lld\n", (long long)t);
            fclose(f);
        }
    }
    count++;
    return real ? real(event) : 0;
}
