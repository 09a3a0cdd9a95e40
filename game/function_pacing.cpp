// Frame pacing: the wait for the 16 ms mark, the frame's event poll and the play-time clock.
#include "function.h"

#include "platform/input.h"
#include "util_snd.h"

uint32_t prvTickCount;
uint32_t nowTick;
int g_frame_wait_enabled = 1;

// Waits until 16 ms have passed since prv; a clock that reads more than 9983 ms behind prv
// (wrapped or reset) ends the wait at once.
bool FrameWaitContinues(uint32_t prv, uint32_t now) {
    return (uint32_t)(prv + 15u - now) <= 9998u;
}

// The slots come from "save/config" and can hold any int: each is compared with its limit
// before it is stepped, so the largest int wraps like any value past the limit instead of
// overflowing.
void AdvancePlayClock() {
    int32_t* c = &gameflag[CFG_CLOCK_FRAMES];
    for (int i = 0; i < 3; i++) {
        if (c[i] < 59) {
            c[i]++;
            return;
        }
        c[i] = 0;
    }
    c[3] = c[3] < 999 ? c[3] + 1 : 999;
}

void FPSWait() {
    if (platform::kReleaseFinishedChannels) soundPlayCtrl();
    platform::PollEvent();
    if (prvTickCount == 0) prvTickCount = platform::Ticks();
    uint32_t now;
    for (;;) {
        now = platform::Ticks();
        nowTick = now;
        if (!g_frame_wait_enabled || !FrameWaitContinues(prvTickCount, now)) break;
        if (platform::kFrameWaitSleeps) platform::Sleep(1);
    }
    prvTickCount = now;
    AdvancePlayClock();
}
