// The scene driver: state machine frame counts, the iris, records at a clear, deaths, the
// clock, the music choice and the frame overlay.
#include <gtest/gtest.h>

#include <cstring>

#include "act_fixture.h"
#include "function.h"
#include "util_snd.h"

namespace {

// Steps the act scene one frame at a time over rooms written to disk, then reads the globals and
// the screen pixels to see what each state did. A test writes its room, then Start leaves the
// scene in its opening, or Begin carries it on into play; Idle and Play step further frames
// without and with buttons. Tests of a clear write SN_CLEARED and a zero demo[0] themselves
// instead of eating snacks. State such as gameflag outlives a start, so tests that loop over cases
// set it again for every case. The music tests use a fixture of their own that loads short sound
// files.
enum { IRIS_COLOUR = 7 };

class DriverTest : public ActTest {
  protected:
    // The backdrop tile is one flat colour, so a single compare tells an iris pixel from a black
    // one.
    void SetUp() override {
        ActTest::SetUp();
        MakeDirs("image/bak");
        WriteBmpFilled("image/bak/0.bmp", 32, 32, IRIS_COLOUR);
    }
};

// The iris square of cell (0, 0): its side and offset as seen on the screen.
struct Square {
    int side, offset;
};
// Walks the diagonal of the cell, which is enough because the iris is a square centred in it. In
// opening frame 3 the pixels 3 to 28 match, which gives side 26 and offset 3.
Square IrisAtCorner() {
    int first = -1, last = -1;
    for (int i = 0; i < 32; i++) {
        if (ScreenPixel(i, i) != IRIS_COLOUR) continue;
        if (first < 0) first = i;
        last = i;
    }
    // With no match the offset means nothing, so callers compare it only when a side above 0 is
    // expected.
    if (first < 0) return {0, 0};
    return {last - first + 1, first};
}

TEST_F(DriverTest, OpeningLasts16FramesWithAShrinkingIris) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    for (int c = 1; c <= 16; c++) {
        ASSERT_EQ(sn, SN_OPENING) << "frame " << c;
        act_step_frame();
        Square sq = IrisAtCorner();
        // The square loses one pixel on every edge per frame: frame 15 leaves a side of 2 and
        // frame 16 none.
        int side = 32 - 2 * c > 0 ? 32 - 2 * c : 0;
        EXPECT_EQ(sq.side, side) << "frame " << c;
        if (side > 0) {
            EXPECT_EQ(sq.offset, c) << "frame " << c;
            // Every cell of the 10 x 8 grid has its square.
            EXPECT_EQ(ScreenPixel(9 * 32 + c, 7 * 32 + c), IRIS_COLOUR);
        }
    }
    EXPECT_EQ(sn, SN_PLAY);
    // The switch to play leaves the opening's frame count standing; it is not cleared here as it
    // is at a death.
    EXPECT_EQ(demo[0], 16);
    EXPECT_EQ(play_time[0], 0) << "the clock runs in play only";
}

TEST_F(DriverTest, AJumpPushedInTheOpeningDoesNotCountInPlay) {
    WriteRoom(1, 1, FlatRoom(5));
    Start(1, 1);
    // Leaves exactly one opening frame, so the push made next falls on the last one.
    for (int i = 0; i < 15; i++) act_step_frame();
    HoldButtons({KeyJump()});
    act_step_frame(); // the last opening frame reads the push, then reads again
    ASSERT_EQ(sn, SN_PLAY);
    // The button is still down, but a jump needs a fresh push. By now the key counts as held, so
    // the player keeps 10, the speed value of standing.
    act_step_frame();
    EXPECT_EQ(player[P_VSPEED], 10);
    EXPECT_EQ(Jump_counts, 0);
}

TEST_F(DriverTest, DyingLasts181FramesAndRestartsTheStage) {
    WriteRoom(1, 12, FlatRoom(5));
    Begin(1, 12);
    // One below the cap, so this death brings the count to 999 and the later cases start from the
    // cap.
    gameflag[CFG_ALL_DEATHS] = 998;
    Idle(3);
    player[P_HP] = 0;
    // The frame that finds no hit points only switches the state and clears demo[0]; the 181 dying
    // frames are counted from the next one.
    Idle(1);
    ASSERT_EQ(sn, SN_DYING);
    EXPECT_EQ(player[P_STATE], PS_DEAD);
    EXPECT_EQ(demo[0], 0);
    int frames = 0;
    // The bound of 300 ends the test with a failure instead of a hang if the state never changes.
    while (sn == SN_DYING && frames < 300) {
        Idle(1);
        frames++;
        Square sq = IrisAtCorner();
        // The screen stays black up to frame 140, then the iris opens by one pixel on every edge.
        // Frame 141 has side 2 at offset 15, frame 156 the full 32 at offset 0, which then holds
        // until the end.
        int t = frames - 140;
        int side = t < 0 ? 0 : (2 * t < 32 ? 2 * t : 32);
        EXPECT_EQ(sq.side, side) << "frame " << frames;
        if (side > 0) { EXPECT_EQ(sq.offset, 16 - t > 0 ? 16 - t : 0) << "frame " << frames; }
    }
    EXPECT_EQ(frames, 181);
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(gameflag[CFG_ALL_DEATHS], 999);
    EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], 1);
    EXPECT_EQ(save_data[SD_STAGE], 12);
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(act_step_frame(), 0);
    // At most 999 deaths, whatever the record held; a count below the cap steps by one.
    const struct {
        int32_t stored, after;
    } counts[] = {{999, 999}, {5000, 999}, {INT32_MAX, 999}, {-3, -2}, {INT32_MIN, INT32_MIN + 1}};
    // The extremes show that the cap is applied without overflow: INT32_MAX must come down to 999,
    // not wrap round by adding one first.
    for (const auto& c : counts) {
        gameflag[CFG_ALL_DEATHS] = c.stored;
        Begin(1, 12);
        player[P_HP] = 0;
        Idle(1 + 181);
        ASSERT_EQ(sn, SN_LEAVE);
        EXPECT_EQ(gameflag[CFG_ALL_DEATHS], c.after) << "from " << c.stored;
    }
}

TEST_F(DriverTest, TheBodyFallsWhileDying) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    Play({KeyJump()});
    Idle(5);
    player[P_HP] = 0;
    Idle(1);
    ASSERT_EQ(sn, SN_DYING);
    int32_t y = player[P_Y];
    Idle(3);
    // Three frames at 6 pixels each give 18, so death does not cut the jump short.
    EXPECT_EQ(player[P_Y], y + 18) << "still rising at 6 a frame";
    // Speed 10 marks a standing player. At most 103 dying frames pass here, well short of 181, so
    // the state is still SN_DYING below.
    for (int i = 0; i < 100 && player[P_VSPEED] != 10; i++) Idle(1);
    EXPECT_EQ(player[P_Y], 16);
    EXPECT_EQ(player[P_STATE], PS_DEAD) << "landing keeps the dead pose";
    EXPECT_EQ(sn, SN_DYING);
}

TEST_F(DriverTest, DeathInAnAllStagesRunKeepsTheClock) {
    WriteRoom(1, 4, FlatRoom(5));
    gameflag[CFG_ALL_STAGES] = 1;
    // A packed clock is 1000000 + minutes * 10000 + seconds * 100 + frames, so this is 2 minutes,
    // 3 seconds and 4 frames.
    gameflag[CFG_ALL_CLOCK] = 1020304;
    Begin(1, 4);
    EXPECT_EQ(play_time_packed(), 1020304);
    Idle(10);
    player[P_HP] = 0;
    Idle(1 + 181);
    ASSERT_EQ(sn, SN_LEAVE);
    // Ten played frames and the one that notices the death count; the 181 dying frames do not. 4 +
    // 11 stays below 60, so plain addition on the packed value holds.
    EXPECT_EQ(gameflag[CFG_ALL_CLOCK], 1020304 + 11);
    EXPECT_EQ(play_time[4], 1020304 + 11);
}

TEST_F(DriverTest, PlayTimeCountsFramesSecondsMinutesInPlayOnly) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    // Sixty frames carry into one second and the last one remains, which packs to 1000101.
    Idle(61);
    EXPECT_EQ(play_time[0], 1);
    EXPECT_EQ(play_time[1], 1);
    EXPECT_EQ(play_time_packed(), 1000101);
    play_time[0] = 59;
    play_time[1] = 59;
    play_time[2] = 59;
    Idle(1);
    EXPECT_EQ(play_time[2], 60) << "minutes count on past 59";
    EXPECT_EQ(play_time_packed(), 1600000);
    play_time[2] = 999;
    play_time[1] = 59;
    play_time[0] = 59;
    Idle(1);
    EXPECT_EQ(play_time_packed(), 1000000 + 9995959) << "and stop at 999:59:59";
    Play({KeyMenu()});
    ASSERT_EQ(sn, SN_MENU);
    int32_t t = play_time[0];
    Idle(5);
    EXPECT_EQ(play_time[0], t) << "stopped in the pause menu";
}

TEST_F(DriverTest, MenuKeyOpensThePauseMenuAfterTheJump) {
    WriteRoom(1, 1, FlatRoom(5));
    Begin(1, 1);
    // Any value but 0 would do: it shows that opening the menu restarts the counter.
    demo[0] = 33;
    Play({KeyJump(), KeyMenu()});
    EXPECT_EQ(player[P_VSPEED], 5);
    EXPECT_EQ(sn, SN_MENU);
    EXPECT_EQ(demo[0], 0);
    // Taken after the take-off, while the player has upward speed, so a room that was not frozen
    // would move the body in the next frames.
    int32_t y = player[P_Y];
    int32_t cnt = bak_cnt;
    Idle(3);
    EXPECT_EQ(player[P_Y], y) << "the room is frozen";
    EXPECT_EQ((cnt + 3) % 40, bak_cnt) << "the tile animation runs on";
}

TEST_F(DriverTest, AllStagesClockContinues) {
    struct {
        int32_t packed;
        int f, s, m;
    } cases[] = {
        {1123456, 56, 34, 12}, {1005999, 39, 0, 1}, // 99 frames carry a second, 60 seconds a minute
        {1000000, 0, 0, 0},    {1000060, 0, 1, 0},
        {1000059, 59, 0, 0},   {1999999, 39, 40, 100}, // 99 minutes + carry
    };
    WriteRoom(1, 1, FlatRoom(5));
    // With this flag set a start unpacks the stored clock and normalises it. 1999999 holds 99
    // minutes, 99 seconds and 99 frames: 39 frames stay, 100 seconds leave 40, and the minutes
    // reach 100.
    gameflag[CFG_ALL_STAGES] = 1;
    for (auto& c : cases) {
        gameflag[CFG_ALL_CLOCK] = c.packed;
        Start(1, 1);
        EXPECT_EQ(play_time[0], c.f) << c.packed;
        EXPECT_EQ(play_time[1], c.s) << c.packed;
        EXPECT_EQ(play_time[2], c.m) << c.packed;
    }
    // Without the flag the stored clock is ignored and the stage starts from zero.
    gameflag[CFG_ALL_STAGES] = 0;
    gameflag[CFG_ALL_CLOCK] = 1123456;
    Start(1, 1);
    EXPECT_EQ(play_time_packed(), 1000000);
}

// A clear of stage n after `jumps` jumps and a clock of 1 minute 2 seconds 3 frames.
struct ClearCase {
    const char* name;
    int set, n;
    int playback, all_stages, scope;
    int time_slot, jump_slot; // record slots that must change, or -1
    // A playback goes to scene 1 when its scope is 1 or the set is 0; the other cases stay on 2.
    int next_scene;
};
class ClearTest : public DriverTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, KeepsRecordsAndAdvances) {
    ClearCase c = GetParam();
    WriteRoom(c.set, c.n, FlatRoom(5));
    gameflag[CFG_PLAYBACK] = c.playback;
    gameflag[CFG_ALL_STAGES] = c.all_stages;
    gameflag[CFG_REPLAY_SCOPE] = c.scope;
    gameflag[CFG_STAGE_OPEN] = 1;
    g_scene = 2;
    int32_t before[GAMEFLAG_SLOTS];
    Start(c.set, c.n);
    if (c.playback) {
        // Whether a playback starts is the replay unit's matter (no replay file here); the
        // scene is put back into its opening to test what a clear in playback does.
        g_scene = 2;
        sn = SN_OPENING;
        act::scene_exit = 1;
    }
    for (int i = 0; i < 16; i++) act_step_frame();
    ASSERT_EQ(sn, SN_PLAY);
    // Copied after the start and before the clear, so the comparison below shows only what the
    // clear itself changed.
    memcpy(before, gameflag, sizeof before);
    Jump_counts = 7;
    play_time[0] = 3;
    play_time[1] = 2;
    play_time[2] = 1;
    // What the snack pass does when no snack is left.
    sn = SN_CLEARED;
    demo[0] = 0;
    int frames = 0;
    while (sn == SN_CLEARED && frames < 300) {
        HoldButtons({});
        act_step_frame();
        frames++;
        EXPECT_EQ(player[P_STATE], PS_CLEARED);
    }
    EXPECT_EQ(frames, 181);
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(play_time[4], 1010203);
    EXPECT_EQ(save_data[SD_STAGE], c.n + 1);
    EXPECT_EQ(g_scene, c.next_scene);
    // A clear opens the next stage but never lowers the value: stage -5 would give -4, so 1 stays.
    // A playback opens nothing.
    int open = c.playback ? 1 : (c.n + 1 > 1 ? c.n + 1 : 1);
    EXPECT_EQ(gameflag[CFG_STAGE_OPEN], open);
    EXPECT_EQ(gameflag[CFG_ALL_CLOCK], c.all_stages && !c.playback ? 1010203 : before[135]);
    // Best times lie at 200 + n and fewest jumps at 300 + n, with 50 more for set 2, so stage 3
    // uses 203 and 303, or 253 and 353. Checking the whole range also catches a write to a
    // neighbour's slot.
    for (int slot = 200; slot <= 400; slot++) {
        int32_t expect = before[slot];
        if (slot == c.time_slot) expect = 1010203;
        if (slot == c.jump_slot) expect = 7;
        EXPECT_EQ(gameflag[slot], expect) << "slot " << slot;
    }
}

// Runs through all stages and playbacks expect -1 for both slots, since neither may touch the
// records of single stages.
INSTANTIATE_TEST_SUITE_P(Clears, ClearTest,
                         ::testing::Values(ClearCase{"Normal", 1, 3, 0, 0, 0, 203, 303, 2},
                                           ClearCase{"Hidden", 2, 3, 0, 0, 0, 253, 353, 2},
                                           ClearCase{"Last", 1, 50, 0, 0, 0, 250, 350, 2},
                                           // Stage numbers from a file beyond 1..50 keep no record:
                                           // 200 + 51 would be hidden stage 1's best time.
                                           ClearCase{"Beyond50", 1, 51, 0, 0, 0, -1, -1, 2},
                                           ClearCase{"Zero", 2, 0, 0, 0, 0, -1, -1, 2},
                                           ClearCase{"Negative", 1, -5, 0, 0, 0, -1, -1, 2},
                                           ClearCase{"AllStages", 1, 3, 0, 1, 0, -1, -1, 2},
                                           ClearCase{"Playback", 1, 3, 1, 0, 0, -1, -1, 2},
                                           ClearCase{"PlaybackOneStage", 1, 3, 1, 0, 1, -1, -1, 1},
                                           ClearCase{"PlaybackDemo", 0, 1, 1, 0, 0, -1, -1, 1}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) {
                             return info.param.name;
                         });

// A clear outside playback writes the last-run replay, and the best-time and fewest-jumps
// replays only when their record is beaten (an equal value is no record).
TEST_F(DriverTest, ClearWritesTheReplaysOfBeatenRecords) {
    // {time record, jump record, best-time file, fewest-jumps file}
    const int cases[][4] = {
        {1010203, 7, 0, 0}, {1010204, 7, 1, 0}, {1010203, 8, 0, 1}, {1105959, 100, 1, 1}};
    for (auto& c : cases) {
        // Files left by the case before would pass for new ones. On the first round there may be
        // nothing to remove, so the result is not looked at.
        for (const char* f : {"replay/1/replay_data_3.dat", "replay/1/replay_data_j3.dat",
                              "replay/1/replay_data_w_3.dat"})
            remove(f);
        WriteRoom(1, 3, FlatRoom(5));
        Begin(1, 3);
        gameflag[203] = c[0];
        gameflag[303] = c[1];
        // The run is the same in every case, 7 jumps in 1010203, and only the stored records vary.
        // The first case ties both and so writes neither record file.
        Jump_counts = 7;
        play_time[0] = 3;
        play_time[1] = 2;
        play_time[2] = 1;
        sn = SN_CLEARED;
        demo[0] = 0;
        Idle(181);
        ASSERT_EQ(sn, SN_LEAVE);
        EXPECT_TRUE(FileExists("replay/1/replay_data_w_3.dat"));
        EXPECT_EQ(FileExists("replay/1/replay_data_3.dat"), c[2] == 1) << c[0];
        EXPECT_EQ(FileExists("replay/1/replay_data_j3.dat"), c[3] == 1) << c[1];
        EXPECT_EQ(gameflag[203], c[2] ? 1010203 : c[0]);
        EXPECT_EQ(gameflag[303], c[3] ? 7 : c[1]);
    }
}

TEST_F(DriverTest, NoNewRecordMarkWhenTheRecordStands) {
    WriteRoom(1, 3, FlatRoom(5));
    MakeDirs("image/sys");
    WriteBmpFilled("image/sys/new.bmp", 10, 10, 9);
    WriteBmpFilled("image/sys/new2.bmp", 20, 20, 11);
    Begin(1, 3);
    // Best time 1105959 and fewest jumps 100 by default: both beaten.
    sn = SN_CLEARED;
    demo[0] = 0;
    Idle(1);
    // The two marks overlap at (5, 5), where the smaller one must be on top; (15, 15) lies only in
    // the larger one.
    EXPECT_EQ(ScreenPixel(5, 5), 9) << "new best time over new fewest jumps";
    EXPECT_EQ(ScreenPixel(15, 15), 11);
    // These equal the run, a clock of zero and no jumps. A tie is no record, and the marks are
    // judged afresh on this frame, so both vanish.
    gameflag[203] = 1000000;
    gameflag[303] = 0;
    Idle(1);
    EXPECT_NE(ScreenPixel(5, 5), 9);
    EXPECT_NE(ScreenPixel(15, 15), 11);
}

TEST_F(DriverTest, ClearingTheLastStageLeadsToTheEnding) {
    WriteRoom(1, 3, FlatRoom(5));
    Begin(1, 3);
    sn = SN_CLEARED;
    demo[0] = 0;
    Idle(181);
    ASSERT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(act_step_frame(), 0);
    // The scene manager would start the scene again; the run record says stage 4.
    WriteWorkSave(1, save_data[SD_STAGE]);
    // No room was written for stage 4, so the start gives up at once and hands over to scene 4.
    act_init();
    EXPECT_EQ(sn, SN_LEAVE);
    EXPECT_EQ(g_scene, 4);
}

TEST_F(DriverTest, QuitEndsTheSceneAfterTheFrame) {
    WriteRoom(1, 1, FlatRoom(5));
    WriteWorkSave(1, 1);
    // Queued before the call, because act_main runs the whole scene and returns only at its end.
    InjectQuitEvent();
    act_main();
    EXPECT_EQ(g_scene, 0);
    EXPECT_EQ(BitmapSurface(72), nullptr) << "released";
}

TEST_F(DriverTest, FrameOverlayUnlessSwitchedOff) {
    WriteRoom(1, 1, FlatRoom(5));
    MakeDirs("image/sys");
    WriteBmpFilled("image/sys/waku.bmp", 480, 360, 13);
    Begin(1, 1);
    Idle(1);
    EXPECT_EQ(ScreenPixel(0, 0), 13);
    // Opposite corners of the screen, so the overlay must cover all of it and not just its start.
    EXPECT_EQ(ScreenPixel(319, 239), 13);
    // The flag is read while drawing, so it takes effect on the next frame without a new start.
    gameflag[CFG_NO_OVERLAY] = 1;
    Idle(1);
    EXPECT_NE(ScreenPixel(0, 0), 13);
}

// ---- Music ---------------------------------------------------------------------------------

class MusicTest : public ActTest {
  protected:
    void SetUp() override {
        ActTest::SetUp();
        // Releases what the base fixture may have left before new buffers are made for the seven
        // files: 0 is the marker and 1 to 6 are the music a stage can choose.
        soundRelease();
        soundInitBuffer();
        for (int i = 0; i < 7; i++) {
            std::string p = "sound/m" + std::to_string(i) + ".wav";
            WriteWav(p, 44100);
            soundLoadBuffer(i, p.c_str(), -1);
        }
    }
};

// Starts stage n with the two music flags and returns the music then playing (0 = the one
// that played before, which a start keeps).
int MusicAtStart(int new_run, int keep, int set, int n) {
    soundPlayBgm(0);
    gameflag[CFG_NEW_RUN_MUSIC] = new_run;
    gameflag[CFG_KEEP_MUSIC] = keep;
    WriteWorkSave(set, n);
    act_init();
    // Both flags serve one start only; left set, they would steer the next stage's choice too.
    EXPECT_EQ(gameflag[CFG_NEW_RUN_MUSIC], 0);
    EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], 0);
    return soundPlayingBgm();
}

// Groups of five stages cycle through music 1 to 4, so stage 36 is in the eighth group and gets 4.
// Stages 46 to 50 have 5, or 6 in set 2, and numbers outside 1 to 50 change nothing. A new run
// outranks the keep flag.
TEST_F(MusicTest, ChoiceByStageGroup) {
    soundPlayBgm(0);
    // If no music could play, the results below would say nothing about the choice, so the test
    // stops here.
    ASSERT_EQ(soundPlayingBgm(), 0) << "music plays under the dummy audio driver";
    // {new run, keep, set, n, music}
    const int cases[][5] = {
        {1, 0, 1, 1, 1},
        {1, 0, 1, 5, 1},
        {1, 0, 1, 6, 2},
        {1, 0, 1, 10, 2},
        {1, 0, 1, 11, 3},
        {1, 0, 1, 15, 3},
        {1, 0, 1, 16, 4},
        {1, 0, 1, 20, 4},
        {1, 0, 1, 21, 1},
        {1, 0, 1, 25, 1},
        {1, 0, 1, 26, 2},
        {1, 0, 1, 31, 3},
        {1, 0, 1, 36, 4},
        {1, 0, 1, 40, 4},
        {1, 0, 1, 41, 1},
        {1, 0, 1, 45, 1},
        {1, 0, 1, 46, 5},
        {1, 0, 1, 50, 5},
        {1, 0, 2, 46, 6},
        {1, 0, 2, 50, 6},
        {1, 0, 0, 48, 5},
        {1, 0, 1, 51, 0},
        {1, 0, 1, 0, 0},
        {1, 1, 1, 7, 2},
        // Later starts: only the first stage of a group changes the music.
        {0, 0, 1, 1, 1},
        {0, 0, 1, 2, 0},
        {0, 0, 1, 6, 2},
        {0, 0, 1, 7, 0},
        {0, 0, 1, 11, 3},
        {0, 0, 1, 16, 4},
        {0, 0, 1, 21, 1},
        {0, 0, 1, 26, 2},
        {0, 0, 1, 31, 3},
        {0, 0, 1, 36, 4},
        {0, 0, 1, 41, 1},
        {0, 0, 1, 45, 0},
        {0, 0, 1, 46, 5},
        {0, 0, 2, 46, 6},
        {0, 0, 2, 47, 0},
        {0, 0, 1, 51, 0},
        // A restart after a death or a retry keeps the music.
        {0, 1, 1, 6, 0},
        {0, 1, 1, 1, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(MusicAtStart(c[0], c[1], c[2], c[3]), c[4])
            << "new run " << c[0] << " keep " << c[1] << " set " << c[2] << " stage " << c[3];
}

} // namespace
