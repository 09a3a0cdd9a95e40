// Fixture of the bad-file tests: room, record and replay files in a temporary game directory,
// the real scenes run frame by frame, and the check that nothing but the records was written.
#include "robust_fixture.h"

#include <filesystem>
#include <regex>
#include <set>

#include "init.h"

namespace fs = std::filesystem;

Room FloorRoom(int col) {
    Room room;
    for (int c = 0; c < MAP_COLS; c++) room.Tile(c, 15, 100);
    room.Start(col, 1);
    room.Snack(19, 0, 101);
    return room;
}

std::vector<uint8_t> Bytes(const std::vector<int32_t>& words) {
    std::vector<uint8_t> b;
    // The low byte goes first whatever the host's byte order: 356 (0x164) becomes 64 01 00 00. The
    // cast to unsigned makes a negative word shift in zeros, so -2 gives FE FF FF FF.
    for (int32_t w : words)
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)((uint32_t)w >> (8 * i)));
    return b;
}

namespace {

// The records the game writes and their sizes; 0 for any other path.
size_t RecordSize(const std::string& rel) {
    if (rel == "save/config" || rel == "save/work.sav" || rel == "save/item_wk.sav" ||
        rel == "config/config.fig")
        return 4096;
    // The whole path must match: replay/1/replay_data_w_-3.dat is a record, replay_data_x1.dat in
    // the same folder is not.
    static const std::regex kReplay("replay/[012]/replay_data_(j|w_)?-?[0-9]+\\.dat");
    return std::regex_match(rel, kReplay) ? 144000 : 0;
}

std::set<std::string> Tree(bool dirs) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        std::string rel = e.path().lexically_relative(".").generic_string();
        if (e.is_directory() == dirs) out.insert(rel);
    }
    return out;
}

// One set for the whole process: SetUp replaces it, Input and InputDir add to it, and TearDown
// compares against it.
std::set<std::string>& FixtureDirs() {
    static std::set<std::string> dirs;
    return dirs;
}

} // namespace

void RobustTest::SetUp() {
    HeadlessTest::SetUp();
    // Taken after the base set-up, so that directories already there are not reported as new.
    FixtureDirs() = Tree(true);
    SetDefaultGameFlag();
    gameflag[CFG_NEW_RUN_MUSIC] = 0;
    g_scene = 2;
    g_draw_enabled = 1;
    HoldButtons({});
    KeyInput();
    KeyInput();
}

void RobustTest::TearDown() {
    // Both walks read the working directory, so they must come before the base tear-down.
    std::set<std::string> dirs = Tree(true);
    for (const std::string& d : dirs)
        if (!FixtureDirs().count(d) && d.rfind("image/", 0) != 0)
            ADD_FAILURE() << "a directory appeared: " << d;
    for (const std::string& f : Tree(false)) {
        if (f.rfind("image/", 0) == 0) continue; // the test's pictures
        size_t size = fs::file_size(f);
        bool input = false;
        // An input is excused only at its registered size. A 10-byte save/work.sav left alone
        // passes here; once rewritten at another length it must have the record's 4096 bytes.
        for (const auto& [path, bytes] : inputs_) input = input || (path == f && bytes == size);
        if (input) continue;
        size_t want = RecordSize(f);
        if (want == 0)
            ADD_FAILURE() << "a file outside the records was written: " << f;
        else if (size != want)
            ADD_FAILURE() << "record " << f << " has " << size << " bytes, not " << want;
    }
    g_draw_enabled = 1;
    HeadlessTest::TearDown();
}

void RobustTest::Input(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Registers each parent, for data/1/1_2.map both data/1 and data. The path must be relative,
    // since the parent of a root is the root itself and the loop would not end.
    for (fs::path d = fs::path(path).parent_path(); !d.empty(); d = d.parent_path())
        FixtureDirs().insert(d.generic_string());
    MakeDirs(fs::path(path).parent_path().string());
    WriteBytes(path, bytes);
    inputs_.push_back({path, bytes.size()});
}

void RobustTest::InputDir(const std::string& path) {
    for (fs::path d = path; !d.empty(); d = d.parent_path())
        FixtureDirs().insert(d.generic_string());
    MakeDirs(path);
}

void RobustTest::InputWords(const std::string& path, const std::vector<int32_t>& words) {
    Input(path, Bytes(words));
}

void RobustTest::InputRoom(int set, int n, const Room& room) {
    // The leading 1_ or 2_ is the layer, not the set: room 3 of set 2 has its back layer in
    // data/2/1_3.map.
    std::string dir = "data/" + std::to_string(set) + "/", num = std::to_string(n);
    InputWords(dir + "1_" + num + ".map", room.back);
    InputWords(dir + "2_" + num + ".map", room.front);
    InputWords(dir + "i1_" + num + ".map", room.items);
    InputWords(dir + "e1_" + num + ".map", room.snacks);
}

void RobustTest::InputWorkSave(int32_t set, int32_t n) {
    // 1024 words make 4096 bytes, the size of a work save record.
    std::vector<int32_t> w(1024, 0);
    w[SD_X] = 256;
    w[SD_Y] = 48;
    w[SD_SET] = set;
    w[SD_STAGE] = n;
    w[SD_HP] = 3;
    w[6] = 3;
    InputWords("save/work.sav", w);
}

void RobustTest::Pictures() {
    for (const char* d : {"image/map", "image/enm", "image/player"}) MakeDirs(d);
    // Cell (c, r) of 32 pixels is colour 1 + (c + 20 r) mod 250, cell (0, 0) the key colour 0.
    auto sheet = [](int x, int y) {
        int c = x / 32, r = y / 32;
        // The largest sheet has 20 by 11 cells, so the sum stays below 250 and no two cells share
        // a colour. Pixel (70, 40) is in cell (2, 1) and gets 23.
        return (c == 0 && r == 0) ? 0 : 1 + (c + 20 * r) % 250;
    };
    WriteBmp("image/map/map1_1.bmp", 640, 352, sheet);
    WriteBmp("image/map/map1_2.bmp", 640, 352, sheet);
    WriteBmp("image/map/item1.bmp", 640, 256, sheet);
    // Ten frames stacked in one column, each in its own colour; the ranges 1-10, 30-39 and 60-69
    // tell the three strips apart.
    WriteBmp("image/enm/e32.bmp", 32, 320, [](int, int y) { return 1 + y / 32; });
    WriteBmp("image/enm/e48.bmp", 48, 480, [](int, int y) { return 30 + y / 48; });
    WriteBmp("image/enm/e64.bmp", 64, 640, [](int, int y) { return 60 + y / 64; });
    WriteBmp("image/enm/boss0.bmp", 128, 256, [](int, int) { return 90; });
    WriteBmp("image/enm/boss99.bmp", 128, 256, [](int, int) { return 91; });
}

void RobustTest::StartAct() {
    g_scene = 2;
    act_init();
}

void RobustTest::Frames(int n, std::initializer_list<int> buttons) {
    HoldButtons(buttons);
    // n is an upper limit: the loop ends early once scene_exit is zero.
    for (int i = 0; i < n && act::scene_exit; i++) act_step_frame();
}

bool RobustTest::FramesUntil(int32_t state, int n, std::initializer_list<int> buttons) {
    HoldButtons(buttons);
    for (int i = 0; i < n && act::scene_exit; i++) {
        // Tested before the step, so a state already reached costs no frame; the test after the
        // loop catches one reached by the last step.
        if (sn == state) return true;
        act_step_frame();
    }
    return sn == state;
}

bool RobustTest::PastOpening() {
    // A fixed count, so an opening that lasts longer gives false.
    Frames(16);
    return sn == SN_PLAY;
}
