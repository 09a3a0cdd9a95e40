// Fixtures of the action-scene tests: room files, a started scene, frames of play.
#include "act_fixture.h"

#include <cstring>

#include "init.h"

void WriteRoom(int set, int n, const RoomFiles& room) {
    std::string dir = "data/" + std::to_string(set) + "/";
    std::string num = std::to_string(n);
    MakeDirs(dir);
    WriteWords(dir + "1_" + num + ".map", room.back);
    WriteWords(dir + "2_" + num + ".map", room.front);
    WriteWords(dir + "i1_" + num + ".map", room.items);
    std::vector<int32_t> snacks = room.snacks;
    // The guard goes into the copy, so the caller's room is unchanged and snack_guard alone
    // decides whether the file has it.
    if (room.snack_guard) snacks[16 * MAP_COLS + 19] = 101;
    WriteWords(dir + "e1_" + num + ".map", snacks);
}

RoomFiles FlatRoom(int col) {
    RoomFiles room;
    room.Row(15, 100);
    room.Start(col, 1);
    return room;
}

// Replaces the whole save: every word but these three is written as 0.
void WriteWorkSave(int set, int n, int lock) {
    std::vector<int32_t> words(1024, 0);
    words[SD_SET] = set;
    words[SD_STAGE] = n;
    words[SD_EXIT_LOCK] = lock;
    WriteWords("save/work.sav", words);
}

// This and the other key helpers read gameflag at the call, so use them after SetUp has filled in
// the key map.
int KeyUp() {
    return gameflag[CFG_KEY_UP];
}
int KeyDown() {
    return gameflag[CFG_KEY_DOWN];
}
int KeyLeft() {
    return gameflag[CFG_KEY_LEFT];
}
int KeyRight() {
    return gameflag[CFG_KEY_RIGHT];
}
int KeyRope() {
    return gameflag[CFG_KEY_ROPE];
}
int KeyJump() {
    return gameflag[CFG_KEY_JUMP];
}
int KeyMenu() {
    return gameflag[CFG_KEY_MENU];
}

void ActTest::SetUp() {
    HeadlessTest::SetUp();
    SetDefaultGameFlag();
    gameflag[CFG_NEW_RUN_MUSIC] = 0;
    gameflag[CFG_KEEP_MUSIC] = 1;
    g_scene = 2;
    KeyInput();
}

void ActTest::TearDown() {
    g_draw_enabled = 1;
    HeadlessTest::TearDown();
}

void ActTest::Start(int set, int n, int lock) {
    WriteWorkSave(set, n, lock);
    act_init();
}

// A failed ASSERT returns only from Begin; the calling test still runs on. The opening frames are
// stepped directly, without reading any buttons.
void ActTest::Begin(int set, int n, int lock) {
    Start(set, n, lock);
    ASSERT_EQ(sn, SN_OPENING);
    for (int i = 0; i < 16; i++) act_step_frame();
    ASSERT_EQ(sn, SN_PLAY);
}

// The order matters: KeyInput has to read the held buttons before the frame is stepped, or its
// control step would see the previous ones.
void ActTest::Play(const std::vector<int>& buttons) {
    HoldButtonList(buttons);
    KeyInput();
    act_step_frame();
}

void ActTest::Play(std::initializer_list<int> buttons) {
    Play(std::vector<int>(buttons));
}

void ActTest::Idle(int frames) {
    for (int i = 0; i < frames; i++) Play({});
}

// Sets these four fields only; the slot's other fields keep whatever they held before.
void ActTest::PlaceObject(int slot, int32_t x, int32_t y, int32_t kind) {
    item[slot][I_ACTIVE] = 1;
    item[slot][I_X] = x;
    item[slot][I_Y] = y;
    item[slot][I_KIND] = kind;
}
