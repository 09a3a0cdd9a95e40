// Fuzz targets of the four map files of a room (back layer and header, front layer, object grid,
// snack grid, any length and any values) and a room behind its exits. fuzz_room_parse: the room
// load at the scene start (tables, start position, backgrounds, objects and snacks) and the
// first frames of play; fuzz_room_play: the whole scene, with the buttons of each frame taken
// from the fuzz data.
//
// Input: five chunks, each a 4-byte little-endian length (modulo 5001) and that many bytes:
// back layer, front layer, objects, snacks, and the back layer written for every stage number
// the first room's exits name; a mode byte (bit 0 all-stages run, 1 exits locked, 2 work-save
// word 30, 3 drawing on (FuzzDrawFrame), 4 no frame overlay); a link-style byte; then one byte of
// held buttons per frame (fuzz_common.h). The play target plays 300 frames, or one per button
// byte up to 1200, and ends the scene; the parse target plays FUZZ_PARSE_FRAMES.
#include <cstdint>
#include <cstdio>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "init.h"

namespace {

// The header word at index w of a back-layer file, 0 past its end.
int32_t HeaderWord(FuzzBytes back, int w) {
    size_t at = (size_t)(MAP_CELLS + w) * 4;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        if (at + i < back.size) v |= (uint32_t)back.data[at + i] << (8 * i);
    return (int32_t)v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit(false, !FUZZ_PLAY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInit(false, !FUZZ_PLAY);
    FuzzBeginInput();
    FuzzReader r{data, size};
    const FuzzBytes back = r.Take(5000);
    FuzzWriteInput("data/1/1_1.map", back);
    FuzzWriteInput("data/1/2_1.map", r.Take(5000));
    FuzzWriteInput("data/1/i1_1.map", r.Take(5000));
    FuzzWriteInput("data/1/e1_1.map", r.Take(5000));
    const FuzzBytes next = r.Take(5000);
    int32_t written[4];
    int targets = 0;
    for (int w : {HD_TOP_TO, HD_BOTTOM_TO, HD_LEFT_TO, HD_RIGHT_TO}) {
        const int32_t n = HeaderWord(back, w);
        bool seen = n == 1;
        for (int i = 0; i < targets; i++) seen = seen || written[i] == n;
        if (seen) continue;
        written[targets++] = n;
        char path[64];
        snprintf(path, sizeof path, "data/1/1_%d.map", (int)n);
        FuzzWriteInput(path, next);
    }
    const uint8_t mode = r.Byte();
    gameflag[CFG_ALL_STAGES] = mode & 1;
    gameflag[CFG_NO_OVERLAY] = (mode >> 4) & 1;
    gameflag[CFG_LINK_STYLE] = (int8_t)r.Byte();
    gameflag2[SD_SET] = 1;
    gameflag2[SD_STAGE] = 1;
    gameflag2[SD_EXIT_LOCK] = (mode >> 1) & 1;
    gameflag2[SD_KIND5] = (mode >> 2) & 1;
    SaveGameFlag2("save/work.sav");

    act_init();
    if (FUZZ_PLAY) {
        FuzzActFrames(300 + (int)(r.size < 900 ? r.size : 900), (mode >> 3) & 1, &r);
        act_relese();
    } else {
        FuzzActFrames(FUZZ_PARSE_FRAMES, false, &r);
    }
    FuzzEndInput();
    return 0;
}
