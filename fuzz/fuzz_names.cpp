// Fuzz targets of any "data/<set>/names.txt", the stage names and chapter titles that the
// player's layer shows. fuzz_names_parse: every look-up of the set's names and chapters, which
// must stay within their bounds; fuzz_names_play: a start of the action scene with the layer on
// (the stage's number, name and chapter drawn over its first 120 frames), then a frame of the
// title with that stage selected (its name under the stage choice).
//
// Input: one chunk (4-byte little-endian length modulo 8193, then the bytes) written as
// "data/<set>/names.txt"; a byte for the set (modulo 3) and one for the stage number (modulo
// 52); then one byte of held buttons per frame (fuzz_common.h). The play target writes a small
// room of its own for that stage: no bundled data is loaded, so every set's names file is the
// input's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "act/act.h"
#include "function.h"
#include "fuzz_common.h"
#include "layer.h"
#include "title.h"

namespace {

// A floor, walls at both sides, the start on the floor and one snack far to the right.
void WriteRoom(int set, int n) {
    std::vector<int32_t> back(340, 0), none(340, 0), snacks(340, 0);
    for (int c = 0; c < 20; c++) back[15 * 20 + c] = 100;
    for (int r = 0; r < 15; r++) back[r * 20] = back[r * 20 + 19] = 100;
    back[320 + HD_START_COL] = 2;
    back[320 + HD_START_ROW] = 1;
    snacks[14 * 20 + 17] = 101;
    char path[64];
    const char* const kFormats[4] = {"data/%d/1_%d.map", "data/%d/2_%d.map", "data/%d/i1_%d.map",
                                     "data/%d/e1_%d.map"};
    const std::vector<int32_t>* kWords[4] = {&back, &none, &none, &snacks};
    for (int k = 0; k < 4; k++) {
        snprintf(path, sizeof path, kFormats[k], set, n);
        FuzzWriteInput(path, {reinterpret_cast<const uint8_t*>(kWords[k]->data()),
                              (k == 1 ? 320 : 340) * sizeof(int32_t)});
    }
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
    const FuzzBytes names = r.Take(8192);
    const int set = r.Byte() % 3;
    const int n = r.Byte() % 52;
    char path[64];
    snprintf(path, sizeof path, "data/%d/names.txt", set);
    FuzzWriteInput(path, names);
    g_comfort = 1;
    layer_names_forget();
    // Every look-up, inside the stage numbers and past them: at most 40 characters each.
    for (int k = -1; k <= 52; k++) {
        int number = -1;
        const char* title = layer_chapter_at(set, k, &number);
        if (strlen(layer_stage_name(set, k)) > LAYER_NAME_CHARS) abort();
        if (title && (strlen(title) > LAYER_NAME_CHARS || number < 1 || number > 50)) abort();
        if (!title && number != 0) abort();
    }
    if (FUZZ_PLAY) {
        WriteRoom(set, n);
        ResetGameFlag2();
        gameflag2[SD_SET] = set;
        gameflag2[SD_STAGE] = n;
        work_save_write();
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        act_init();
        FuzzActFrames(120, true, &r);
        act_relese();
        gameflag[CFG_HIDDEN_SET] = set == 2 ? 1 : 0;
        gameflag[CFG_STAGE] = n;
        gameflag[CFG_RESTORE_STAGE] = -1;
        title_init();
        title_drow();
        title_relese();
    }
    g_comfort = 0;
    FuzzEndInput();
    return 0;
}
