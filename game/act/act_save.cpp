// Work save and item save: the run record carried from one start of the action scene to the next.
#include <cstring>

#include "../function.h"
#include "../init.h"
#include "act.h"

static_assert((int)SAVE_DATA_WORDS <= (int)GAMEFLAG_SLOTS, "the run record fits the work record");
static_assert((int)ITEM_WK_WORDS <= (int)GAMEFLAG_SLOTS,
              "the taken-items list fits the work record");

// The work save as it was last written. A save folder that cannot be written (read-only,
// missing, a full disk) must not end every run at once: after a failed write the next read
// takes this copy, since the file then holds nothing or an older run.
static int32_t work_copy[GAMEFLAG_SLOTS];
static bool work_copy_stands_in;

int work_save_write() {
    memcpy(work_copy, gameflag2, sizeof work_copy);
    work_copy_stands_in = SaveGameFlag2("save/work.sav") != 0;
    return work_copy_stands_in ? -1 : 0;
}

int work_save_read() {
    ResetGameFlag2();
    if (!work_copy_stands_in) return LoadGameFlag2("save/work.sav");
    memcpy(gameflag2, work_copy, sizeof work_copy);
    return 0;
}

void work_save_new_run(int32_t set, int32_t n) {
    gameflag2[SD_X] = 256;
    gameflag2[SD_Y] = 48;
    gameflag2[SD_SET] = set;
    gameflag2[SD_STAGE] = n;
    gameflag2[SD_DIR] = 0;
    gameflag2[SD_HP] = 3;
    gameflag2[SD_WORD6] = 3;
}

void work_save_forget() {
    work_copy_stands_in = false;
}

void save_file_w() {
    // 1. The config record (unless the one on disk could not be read at start).
    SaveConfig();
    // 2.-3. The run record takes the player's state and the stage set.
    ResetGameFlag2();
    save_data[SD_HP] = player[P_HP];
    save_data[SD_SET] = stage;
    save_data[SD_X] = player[P_X];
    save_data[SD_Y] = player[P_Y];
    save_data[SD_DIR] = player[P_DIR];
    // 4. Words 0 to 511 of the work save; slots 512 to 1023 stay 0.
    memcpy(gameflag2, save_data, sizeof save_data);
    work_save_write();
    // 5. The taken-items list; slots 500 to 1023 stay 0.
    ResetGameFlag2();
    memcpy(gameflag2, item_wk, sizeof item_wk);
    SaveGameFlag2("save/item_wk.sav");
}

void save_file_load() {
    // A short file fills the record from its start and leaves the rest 0; bytes past 4096 are
    // never read. The stage set and number are used as they are: they only name files (built
    // with bounded formatting) and reach record slots through RecordTimeSlot/RecordJumpSlot.
    work_save_read();
    memcpy(save_data, gameflag2, sizeof save_data);
    gameflag[CFG_STAGE] = save_data[SD_STAGE];
    stage = save_data[SD_SET];
}
