// Bad room files run through the real action scene: short, empty and oversized map files, tile
// values, snack codes and object kinds outside their classes, and exits to stage numbers that
// hold no room. None may crash, hang or write outside the records; each does what its rule says.
#include <SDL.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "robust_fixture.h"

namespace {

// ---- Map files of 0, 3 and 5000 bytes ------------------------------------------------------

enum MapFile { BACK, FRONT, OBJECTS, SNACKS };
const char* const kMapPath[4] = {"data/1/1_1.map", "data/1/2_1.map", "data/1/i1_1.map",
                                 "data/1/e1_1.map"};

// The bytes of a file of `size` bytes: word i holds Word(file, i) (a 3-byte file holds the low
// three bytes of word 0).
int32_t Word(MapFile f, int i) {
    switch (f) {
    case BACK: // scenery tiles, a start cell in the header, junk past the header
        if (i < MAP_CELLS) return i % 7 == 0 ? 5 + i % 13 : 0;
        if (i == MAP_CELLS + HD_START_COL) return 4;
        if (i == MAP_CELLS + HD_START_ROW) return 9;
        if (i < MAP_CELLS + 20) return 0;
        return 0x7fffffff - i;
    case FRONT:
        return i < MAP_CELLS ? 40 + i % 30 : -1;
    case OBJECTS: // decorations (kind 9) in every fifth cell: more than the table holds
        return i < GRID_ROWS * MAP_COLS ? (i % 5 == 0 ? 9 : 0) : 7;
    case SNACKS: // more snacks than the table holds, in a corner the player never reaches
        return i < GRID_ROWS * MAP_COLS ? (i % 3 == 0 ? 101 + i % 3 : 0) : 301;
    }
    return 0;
}

std::vector<uint8_t> FileOf(MapFile f, size_t size) {
    std::vector<uint8_t> b(size);
    for (size_t k = 0; k < size; k++)
        b[k] = (uint8_t)((uint32_t)Word(f, (int)(k / 4)) >> (8 * (k % 4)));
    return b;
}

// The word the game must see: the file's word where the file covers it whole (at most 4096
// bytes are read), 0 where it holds nothing; a partly covered word holds the bytes it has.
int32_t Seen(MapFile f, size_t size, int i) {
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) {
        size_t at = (size_t)i * 4 + k;
        if (at < size && at < 4096) v |= ((uint32_t)Word(f, i) >> (8 * k) & 0xff) << (8 * k);
    }
    return (int32_t)v;
}

struct SizeCase {
    const char* name;
    MapFile file;
    size_t size;
};

class MapFileSize : public RobustTest, public ::testing::WithParamInterface<SizeCase> {};

// The room's other files are those of a plain floor room; the file under test replaces its own.
TEST_P(MapFileSize, FillsItsGridFromTheBytesItHolds) {
    const SizeCase& c = GetParam();
    Pictures();
    Room room = FloorRoom(5);
    room.snacks.assign(room.snacks.size(), 0);
    room.Snack(19, 0, 101);
    InputRoom(1, 1, room);
    Input(kMapPath[c.file], FileOf(c.file, c.size));
    InputWorkSave(1, 1);
    StartAct();
    // The file opened: the run goes on (a missing back layer would end it).
    ASSERT_EQ(sn, SN_OPENING);
    ASSERT_EQ(g_scene, 2);

    std::vector<int32_t> objects, snacks;
    for (int col = 0; col < MAP_COLS; col++)
        for (int row = 0; row < GRID_ROWS; row++) {
            if (int32_t v = Seen(OBJECTS, c.size, row * MAP_COLS + col)) objects.push_back(v);
            if (int32_t v = Seen(SNACKS, c.size, row * MAP_COLS + col)) snacks.push_back(v);
        }
    switch (c.file) {
    case BACK:
        for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map1[i], Seen(BACK, c.size, i)) << i;
        for (int w = 0; w < 20; w++) ASSERT_EQ(map_data[w], Seen(BACK, c.size, MAP_CELLS + w)) << w;
        EXPECT_EQ(player[P_X], 32 * map_data[HD_START_COL]);
        EXPECT_EQ(player[P_Y], 32 * map_data[HD_START_ROW] - 16);
        break;
    case FRONT:
        for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map2[i], Seen(FRONT, c.size, i)) << i;
        break;
    case OBJECTS: {
        size_t made = 0;
        for (int i = 0; i < ITEM_RECORDS; i++) made += item[i][I_ACTIVE] == 1;
        EXPECT_EQ(made, std::min<size_t>(objects.size(), ITEM_RECORDS));
        for (size_t i = 0; i < made; i++) EXPECT_EQ(item[i][I_KIND], objects[i]) << i;
        break;
    }
    case SNACKS: {
        size_t made = 0;
        for (int i = 0; i < ENEMY_USED; i++) made += enemy[i][E_ACTIVE] == 1;
        EXPECT_EQ(made, std::min<size_t>(snacks.size(), ENEMY_USED));
        for (size_t i = 0; i < made; i++) EXPECT_EQ(enemy[i][E_CODE], snacks[i]) << i;
        for (int i = ENEMY_USED; i < ENEMY_RECORDS; i++) EXPECT_EQ(enemy[i][E_ACTIVE], 0) << i;
        break;
    }
    }
    // A room without snacks is cleared in its first frame; otherwise play begins.
    Frames(1);
    const bool no_snacks = c.file == SNACKS && snacks.empty();
    EXPECT_EQ(sn, no_snacks ? SN_CLEARED : SN_OPENING);
    Frames(120, {BTN_LEFT});
    EXPECT_TRUE(sn == SN_PLAY || sn == SN_CLEARED || sn == SN_DYING) << "state " << sn;
    act_relese();
}

INSTANTIATE_TEST_SUITE_P(
    ShortAndLong, MapFileSize,
    ::testing::Values(
        SizeCase{"BackLayer0Bytes", BACK, 0}, SizeCase{"BackLayer3Bytes", BACK, 3},
        SizeCase{"BackLayer5000Bytes", BACK, 5000}, SizeCase{"FrontLayer0Bytes", FRONT, 0},
        SizeCase{"FrontLayer3Bytes", FRONT, 3}, SizeCase{"FrontLayer5000Bytes", FRONT, 5000},
        SizeCase{"Objects0Bytes", OBJECTS, 0}, SizeCase{"Objects3Bytes", OBJECTS, 3},
        SizeCase{"Objects5000Bytes", OBJECTS, 5000}, SizeCase{"Snacks0Bytes", SNACKS, 0},
        SizeCase{"Snacks3Bytes", SNACKS, 3}, SizeCase{"Snacks5000Bytes", SNACKS, 5000}),
    [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

// ---- Tile values -1, 99999, INT_MIN ----------------------------------------------------------

class TileValue : public RobustTest, public ::testing::WithParamInterface<int32_t> {};

// Such a value is no floor, wall or hook tile: a player standing on a row of them falls out of
// the room into the pit. Drawn, it names a sheet cell outside the sheet and shows nothing.
TEST_P(TileValue, IsSceneryThatDrawsNothing) {
    const int32_t v = GetParam();
    Pictures();
    // First the picture: every cell of both layers holds v, or 0 (the transparent cell).
    std::vector<uint8_t> screens[2];
    for (int pass = 0; pass < 2; pass++) {
        Room room = FloorRoom(5);
        for (int i = 0; i < MAP_CELLS; i++) room.back[i] = room.front[i] = pass ? v : 0;
        InputRoom(1, 1, room);
        InputWorkSave(1, 1);
        StartAct();
        Frames(1);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) screens[pass].push_back((uint8_t)ScreenPixel(x, y));
        act_relese();
    }
    EXPECT_EQ(screens[0], screens[1]);

    // Then the floor: a bottom row of v under a standing player.
    Room room = FloorRoom(5);
    for (int c = 0; c < MAP_COLS; c++) room.Tile(c, 15, v), room.front[15 * MAP_COLS + c] = v;
    InputRoom(1, 1, room);
    InputWorkSave(1, 1);
    StartAct();
    ASSERT_TRUE(PastOpening());
    EXPECT_TRUE(FramesUntil(SN_DYING, 120)) << "the player stood on tile " << v;
    EXPECT_LE(player[P_Y], -32);
    act_relese();
}

TEST_F(RobustTest, AFloorTileHoldsThePlayerWhereTheBadValuesDoNot) {
    InputRoom(1, 1, FloorRoom(5));
    InputWorkSave(1, 1);
    StartAct();
    ASSERT_TRUE(PastOpening());
    EXPECT_FALSE(FramesUntil(SN_DYING, 120));
    EXPECT_EQ(player[P_Y], 16);
    act_relese();
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, TileValue, ::testing::Values(-1, 99999, INT_MIN),
                         [](const ::testing::TestParamInfo<int32_t>& i) {
                             return i.param == -1      ? std::string("Minus1")
                                    : i.param == 99999 ? std::string("Plus99999")
                                                       : std::string("IntMin");
                         });

// ---- Snack codes 0, 99, 700, 99999 -----------------------------------------------------------

struct SnackCase {
    const char* name;
    int32_t code;
    int32_t looks_like; // the code drawn the same way; 0 for no snack at all
    bool boss;          // a size class above 3: the boss sheet of its kind is loaded
};

class SnackCode : public RobustTest, public ::testing::WithParamInterface<SnackCase> {
  protected:
    // The screen of the first frame of a room holding only snack `code` at cell (8, 14).
    std::vector<uint8_t> FirstFrame(int32_t code) {
        Room room = FloorRoom(2);
        room.snacks.assign(room.snacks.size(), 0);
        room.Snack(8, 14, code); // on the floor, in the player's way
        InputRoom(1, 1, room);
        InputWorkSave(1, 1);
        StartAct();
        Frames(1);
        std::vector<uint8_t> px;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) px.push_back((uint8_t)ScreenPixel(x, y));
        return px;
    }
};

// Code 0 is an empty cell: no snack, and the room is cleared at once. The others have no size
// of their own: below class 1 a 32-pixel snack drawn from the 32-pixel sheet like the class 1
// code of its kind; above class 6 a boss like the class 4 code of its kind. Each is eaten on
// touch like any snack.
TEST_P(SnackCode, IsNoSnackOrDrawnLikeAKnownCode) {
    const SnackCase& c = GetParam();
    Pictures();
    std::vector<uint8_t> shown = FirstFrame(c.code);
    EXPECT_EQ(BitmapSurface(43) != nullptr, c.boss) << "the boss sheet";
    if (c.looks_like == 0) {
        EXPECT_EQ(enemy[0][E_ACTIVE], 0);
        EXPECT_EQ(sn, SN_CLEARED);
        act_relese();
        return;
    }
    ASSERT_EQ(enemy[0][E_ACTIVE], 1);
    EXPECT_EQ(enemy[0][E_CODE], c.code);
    EXPECT_EQ(sn, SN_OPENING);
    act_relese();
    EXPECT_EQ(shown, FirstFrame(c.looks_like)) << "drawn unlike code " << c.looks_like;
    act_relese();

    // Walk into it: it is eaten and the room is cleared in the frame after.
    FirstFrame(c.code);
    ASSERT_TRUE(PastOpening());
    EXPECT_TRUE(FramesUntil(SN_CLEARED, 200, {BTN_RIGHT}));
    EXPECT_EQ(enemy[0][E_ACTIVE], 0);
    EXPECT_EQ(player[P_HP], 1);
    act_relese();
}

INSTANTIATE_TEST_SUITE_P(Codes, SnackCode,
                         ::testing::Values(SnackCase{"Code0", 0, 0, false},
                                           SnackCase{"Code99", 99, 199, false},
                                           SnackCase{"Code700", 700, 400, true},
                                           SnackCase{"Code99999", 99999, 499, true}),
                         [](const ::testing::TestParamInfo<SnackCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- Object kinds at every class boundary ----------------------------------------------------

enum Floor { NO_FLOOR = 0, TOP_32 = 32, TOP_31 = 31 };

struct KindCase {
    const char* name;
    int32_t kind;
    bool created; // 0 is an empty cell
    bool hurts;
    Floor floor; // what a player falling onto it stands on
};

class ObjectKind : public RobustTest, public ::testing::WithParamInterface<KindCase> {
  protected:
    // A room with the object at cell (5, 10) (x 160, heights 144 to 176) and the player
    // starting at column 5, height `start` in tiles (5: inside it, 6: on its top).
    void Begin(int32_t kind, int start) {
        Room room = FloorRoom(5);
        room.Start(5, start);
        room.Object(5, 10, kind);
        InputRoom(1, 1, room);
        InputWorkSave(1, 1);
        StartAct();
    }
};

TEST_P(ObjectKind, TakesPartInWhatItsClassDoes) {
    const KindCase& c = GetParam();
    Pictures();
    // Inside the object: a hazard or hook block costs the hit point in the first frame of play.
    Begin(c.kind, 5);
    EXPECT_EQ(item[0][I_ACTIVE], c.created ? 1 : 0);
    if (c.created) { EXPECT_EQ(item[0][I_KIND], c.kind); }
    ASSERT_TRUE(PastOpening());
    Frames(1);
    EXPECT_EQ(sn == SN_DYING, c.hurts) << "state " << sn;
    act_relese();
    if (c.hurts) return;

    // Standing on its top at the start: a block or lift holds the player there (a lift on its
    // top row, one pixel lower, and carries the player along), any other kind lets the player
    // fall through to the floor.
    Begin(c.kind, 6);
    ASSERT_TRUE(PastOpening());
    Frames(90);
    ASSERT_EQ(sn, SN_PLAY);
    switch (c.floor) {
    case NO_FLOOR:
        EXPECT_EQ(player[P_Y], 16);
        break;
    case TOP_32:
        EXPECT_EQ(player[P_Y], item[0][I_Y] + 32);
        break;
    case TOP_31:
        // The lift moves after the player's own step of the frame: one pixel behind at most.
        EXPECT_NEAR(player[P_Y], item[0][I_Y] + 31, 1);
        EXPECT_TRUE(player[P_Y] > 176 || player[P_X] > 160) << "the lift did not carry";
        break;
    }
    act_relese();
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ObjectKind,
                         ::testing::Values(KindCase{"Kind0", 0, false, false, NO_FLOOR},
                                           KindCase{"Kind1", 1, true, true, NO_FLOOR},
                                           KindCase{"Kind4", 4, true, true, NO_FLOOR},
                                           KindCase{"Kind5", 5, true, false, NO_FLOOR},
                                           KindCase{"Kind6", 6, true, false, NO_FLOOR},
                                           KindCase{"Kind7", 7, true, false, TOP_32},
                                           KindCase{"Kind8", 8, true, false, NO_FLOOR},
                                           KindCase{"Kind499", 499, true, false, NO_FLOOR},
                                           KindCase{"Kind500", 500, true, false, TOP_32},
                                           KindCase{"Kind620", 620, true, false, TOP_32},
                                           KindCase{"Kind621", 621, true, false, TOP_32},
                                           KindCase{"Kind699", 699, true, false, TOP_32},
                                           KindCase{"Kind700", 700, true, false, NO_FLOOR},
                                           KindCase{"Kind701", 701, true, false, TOP_31},
                                           KindCase{"Kind702", 702, true, false, TOP_31},
                                           KindCase{"Kind703", 703, true, true, NO_FLOOR},
                                           KindCase{"Kind704", 704, true, true, NO_FLOOR},
                                           KindCase{"Kind705", 705, true, false, NO_FLOOR},
                                           KindCase{"KindMinus1", -1, true, false, NO_FLOOR},
                                           KindCase{"KindIntMin", INT_MIN, true, false, NO_FLOOR},
                                           KindCase{"KindIntMax", INT_MAX, true, false, NO_FLOOR}),
                         [](const ::testing::TestParamInfo<KindCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- Header exits to stage 0, -5 and 100000 --------------------------------------------------

class ExitTarget : public RobustTest, public ::testing::WithParamInterface<int32_t> {};

// The right edge leads to a stage number with no room: the player enters an empty room with
// every exit off and no snack, which counts as cleared. The clear keeps no record (the number
// has no record slots), stores the last-run replay under that number, and the run goes on at
// the next number, which ends it unless a room of that number exists.
TEST_P(ExitTarget, LeadsToAnEmptyRoomAndOnToTheNextNumber) {
    const int32_t target = GetParam();
    Room room = FloorRoom(19);
    room.Header(HD_RIGHT, 1);
    room.Header(HD_RIGHT_TO, target);
    InputRoom(1, 1, room);
    InputWorkSave(1, 1);
    StartAct();
    const std::vector<int32_t> before(gameflag + 137, gameflag + GAMEFLAG_SLOTS);
    ASSERT_TRUE(PastOpening());
    Frames(4, {BTN_RIGHT});
    ASSERT_EQ(save_data[SD_STAGE], target);
    EXPECT_EQ(player[P_X], 0);
    for (int i = 0; i < MAP_CELLS; i++) ASSERT_EQ(map1[i], 0);
    for (int w = 0; w < 20; w++) EXPECT_EQ(map_data[w], 0);
    ASSERT_TRUE(FramesUntil(SN_CLEARED, 5));
    ASSERT_TRUE(FramesUntil(SN_LEAVE, 200));
    const int32_t next = (int32_t)((uint32_t)target + 1u);
    EXPECT_EQ(save_data[SD_STAGE], next);
    EXPECT_EQ(gameflag[CFG_STAGE_OPEN], next > 1 ? next : 1);
    const std::vector<int32_t> after(gameflag + 137, gameflag + GAMEFLAG_SLOTS);
    EXPECT_EQ(before, after) << "a record slot changed";
    Frames(1);
    act_relese();
    const std::string n = std::to_string(target);
    EXPECT_EQ(ReadBytes("replay/1/replay_data_w_" + n + ".dat").size(), 144000u);
    EXPECT_FALSE(FileExists("replay/1/replay_data_" + n + ".dat"));
    EXPECT_FALSE(FileExists("replay/1/replay_data_j" + n + ".dat"));
    EXPECT_EQ(ReadWords("save/work.sav")[SD_STAGE], next);

    // The next start: stage 1 is this very room; any other number has none and ends the run.
    StartAct();
    if (next == 1) {
        EXPECT_EQ(sn, SN_OPENING);
    } else {
        EXPECT_EQ(sn, SN_LEAVE);
        EXPECT_EQ(g_scene, 4);
    }
    Frames(2);
    act_relese();
}

INSTANTIATE_TEST_SUITE_P(NoSuchRoom, ExitTarget, ::testing::Values(0, -5, 100000),
                         [](const ::testing::TestParamInfo<int32_t>& i) {
                             return i.param < 0 ? "Minus" + std::to_string(-i.param)
                                                : "Stage" + std::to_string(i.param);
                         });

} // namespace
