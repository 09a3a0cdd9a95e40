// The player's layer: it never changes what the rules do, Escape pauses and QUIT asks, the
// names file is read with bounds, records tell the truth, and what it draws (names, strips,
// the arrow, the splash, the pop, the menu, the results page) stands where the player needs it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "act/act.h"
#include "ending.h"
#include "fixtures.h"
#include "layer.h"
#include "option.h"
#include "scene.h"
#include "settings.h"
#include "settings_page.h"
#include "title.h"

namespace {

// ---- Fixture pictures ------------------------------------------------------------------------
// The font: every cell of a character holds index 100 + its place (101 for '!' to 163 for '_');
// the blank draws nothing. The interface picture: each piece filled with an index of its own.
enum { FONT_BASE = 100, PX_BAND = 200, PX_TAB = 201, PX_PANEL = 202, PX_BAR = 203 };
enum { PX_SHADE = 204, PX_STAR = 205, PX_STAR_EMPTY = 206, PX_DASH = 207 };
enum { PX_ARROW = 210, PX_SPLASH = 220, PX_POP = 230 };

int FontPixel(int x, int y) {
    for (const LayerFontBlock& b : kLayerFont) {
        if (y < b.y || y >= b.y + LAYER_FONT_ROWS * b.cell_h || x >= LAYER_FONT_COLS * b.cell_w)
            continue;
        const int k = ((y - b.y) / b.cell_h) * LAYER_FONT_COLS + x / b.cell_w;
        return k == 0 ? 0 : FONT_BASE + k;
    }
    return 0;
}

bool In(const LayerRect& r, int frames, int x, int y) {
    return x >= r.x && x < r.x + r.w * frames && y >= r.y && y < r.y + r.h;
}

int UiPixel(int x, int y) {
    if (In(LR_BAND_TOP, 1, x, y) || In(LR_BAND_BOTTOM, 1, x, y)) return PX_BAND;
    if (In(LR_BAND_TAB, 1, x, y)) return PX_TAB;
    if (In(LR_PANEL, 1, x, y)) return PX_PANEL;
    if (In(LR_BAR, 1, x, y)) return PX_BAR;
    if (In(LR_SHADE_HALF, 1, x, y) || In(LR_SHADE_QUARTER, 1, x, y)) return PX_SHADE;
    if (In(LR_STAR, 1, x, y)) return PX_STAR;
    if (In(LR_STAR_EMPTY, 1, x, y)) return PX_STAR_EMPTY;
    if (In(LR_DASH, 1, x, y)) return PX_DASH;
    if (In(LR_ARROW, LAYER_ARROW_FRAMES, x, y)) return PX_ARROW + (x - LR_ARROW.x) / LR_ARROW.w;
    if (In(LR_SPLASH, LAYER_SPLASH_FRAMES, x, y))
        return PX_SPLASH + (x - LR_SPLASH.x) / LR_SPLASH.w;
    if (In(LR_POP, LAYER_POP_FRAMES, x, y)) return PX_POP + (x - LR_POP.x) / LR_POP.w;
    return 0;
}

// The characters the layer drew from (x, y) on in a style; blanks where it drew none.
std::string TextAt(int x, int y, int count, int style) {
    std::string s;
    for (int i = 0; i < count; i++) {
        const int v = ScreenPixel(x + i * kLayerFont[style].advance + 1, y + 1);
        s += (v > FONT_BASE && v < FONT_BASE + LAYER_FONT_CHARS) ? char(32 + v - FONT_BASE) : ' ';
    }
    return s;
}

// Text centred on x = 160 as the layer centres it.
std::string CentredAt(const char* expected, int y, int style) {
    const int x = 160 - layer_text_width(expected, style) / 2;
    return TextAt(x, y, (int)strlen(expected), style);
}

int CountPixels(int lo, int hi, int x0 = 0, int y0 = 0, int x1 = 320, int y1 = 240) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const int v = ScreenPixel(x, y);
            n += v >= lo && v <= hi;
        }
    return n;
}

// A pixel of a piece anywhere on screen: its index, and where.
bool FindPixel(int lo, int hi, int* value, int* px, int* py) {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const int v = ScreenPixel(x, y);
            if (v >= lo && v <= hi) {
                *value = v;
                *px = x;
                *py = y;
                return true;
            }
        }
    return false;
}

// Every record of the rules, to compare a frame played with the layer and one without.
std::vector<int32_t> RuleState() {
    std::vector<int32_t> s;
    auto add = [&](const int32_t* p, size_t n) { s.insert(s.end(), p, p + n); };
    add(gameflag, GAMEFLAG_SLOTS);
    add(gameflag2, GAMEFLAG_SLOTS);
    add(player, PLAYER_WORDS);
    add(&enemy[0][0], ENEMY_RECORDS * ENEMY_WORDS);
    add(&item[0][0], ITEM_RECORDS * ITEM_WORDS);
    add(save_data, SAVE_DATA_WORDS);
    add(play_time, 5);
    add(demo, 10);
    add(replay, REPLAY_WORDS);
    add(map1, MAP_CELLS);
    add(map_data, 20);
    for (int32_t v :
         {sn, stage, Jump_counts, replay_time, d_x, d_y, bak_cnt, g_scene, act::scene_exit})
        s.push_back(v);
    return s;
}

class LayerTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        WriteBmp("image/sys/layer_font.bmp", LAYER_FONT_W, LAYER_FONT_H, FontPixel);
        WriteBmp("image/sys/layer_ui.bmp", LAYER_UI_W, LAYER_UI_H, UiPixel);
        g_comfort = 1;
        layer_names_forget();
        gameflag[CFG_PLAYBACK] = 0;
        gameflag[CFG_ALL_STAGES] = 0;
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        gameflag[CFG_KEEP_MUSIC] = 0;
        g_scene = 2;
    }
    void TearDown() override {
        g_comfort = 0;
        g_layer_snack_arrow = 1;
        g_layer_minimap_in_play = 0;
        g_layer_run = LayerRun{};
        layer_escape_action(false);
        layer_escape_quits(false);
        layer_names_forget();
        SceneTest::TearDown();
    }
    static void WriteNames(int set, const std::string& text) {
        char path[64];
        snprintf(path, sizeof path, "data/%d/names.txt", set);
        std::vector<uint8_t> b(text.begin(), text.end());
        WriteBytes(path, b);
        layer_names_forget();
    }
    // One action frame acting on `held`, read at the end of the frame before.
    static int Step(std::initializer_list<int> held = {}) {
        HoldButtons(held);
        return act_step_frame();
    }
    // Frames until the state is `want` or the bound; true when it was reached.
    static bool StepUntil(int32_t want, int bound = 400) {
        for (int i = 0; i < bound && act::scene_exit; i++) {
            if (sn == want) return true;
            Step();
        }
        return sn == want;
    }
    static void Push(int button) {
        Step({button});
        Step();
    }
};

// A floor with a gap of two cells (columns 6 and 7) below stage n of set 1.
void WritePitStage(int n, std::vector<std::pair<int, int>> snacks) {
    StageFixture s;
    s.n = n;
    s.snacks = std::move(snacks);
    WriteStage(s);
    char path[64];
    snprintf(path, sizeof path, "data/1/1_%d.map", n);
    std::vector<int32_t> back = ReadWords(path);
    back[15 * 20 + 6] = back[15 * 20 + 7] = 0;
    WriteWords(path, back);
}

} // namespace

// ---- The rules stay exact --------------------------------------------------------------------

// The same input with and without the layer: every rule record is equal after every frame, over
// a pause opened and left, a snack eaten, a pit death and a restart.
TEST_F(LayerTest, NeverChangesARuleRecordInAnyFrame) {
    WritePitStage(1, {{4, 14}, {12, 14}});
    const int menu = gameflag[CFG_KEY_MENU], right = gameflag[CFG_KEY_RIGHT];
    auto input = [&](int frame) -> std::vector<int> {
        if (frame == 30) return {menu};
        if (frame == 45) return {BTN_Y}; // cancel: play goes on
        if (frame > 50) return {right};
        return {};
    };
    std::vector<std::vector<int32_t>> with, without;
    int32_t end_sn = -1, eaten = -1;
    std::vector<int32_t> config(gameflag, gameflag + GAMEFLAG_SLOTS);
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        std::copy(config.begin(), config.end(), gameflag);
        d_x = d_y = 0; // the camera of the run before; the first frame places it again
        WriteWorkSave(1, 1);
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        gameflag[CFG_KEEP_MUSIC] = 0;
        std::vector<std::vector<int32_t>>& out = comfort ? with : without;
        act_init();
        out.push_back(RuleState());
        for (int f = 1; f <= 260 && act::scene_exit; f++) {
            HoldButtonList(input(f));
            act_step_frame();
            out.push_back(RuleState());
        }
        end_sn = sn;
        eaten = enemy[0][E_ACTIVE] == 0;
        act_relese();
    }
    ASSERT_EQ(with.size(), without.size());
    for (size_t f = 0; f < with.size(); f++) {
        size_t k = 0;
        while (k < with[f].size() && with[f][k] == without[f][k]) k++;
        ASSERT_EQ(k, with[f].size()) << "frame " << f << " word " << k;
    }
    // The run did what the test means: a snack eaten, then the pit.
    EXPECT_EQ(eaten, 1);
    EXPECT_EQ(end_sn, SN_DYING);
}

TEST_F(LayerTest, ClassicDrawsNothingOfTheLayerAndLoadsNoneOfItsPictures) {
    g_comfort = 0;
    WriteNames(1, "stage 1 Test Room\n");
    WriteStage({1, 1, 2, 1, true, {{18, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    for (int f = 0; f < 60; f++) Step();
    EXPECT_EQ(BitmapSurface(LAYER_FONT_SLOT), nullptr);
    EXPECT_EQ(CountPixels(FONT_BASE + 1, 255), 0);
    act_relese();
    title_init();
    Frame(title_keys, title_drow);
    EXPECT_EQ(BitmapSurface(LAYER_UI_SLOT), nullptr);
    EXPECT_EQ(CountPixels(FONT_BASE + 1, 255), 0);
    title_relese();
}

// ---- Escape and the pause menu ---------------------------------------------------------------

// A run paused with Escape plays the same frames and records the same replay as one paused
// with the menu key, and as one paused with the menu key without the layer.
TEST_F(LayerTest, EscapePauseRecordsTheSameRunAsTheMenuKey) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    const int menu = gameflag[CFG_KEY_MENU];
    struct Way {
        int comfort, open, close;
    } ways[] = {{1, BTN_ESCAPE, BTN_ESCAPE}, {1, menu, BTN_Y}, {0, menu, BTN_Y}};
    std::vector<std::vector<int32_t>> replays;
    std::vector<int> clears;
    for (const Way& w : ways) {
        g_comfort = w.comfort;
        WriteWorkSave(1, 1);
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        gameflag[CFG_BEST_TIME + 1] = 1105959;
        int menu_frames = 0;
        ActionRun r = RunAction([&](int frame) -> std::vector<int> {
            if (sn == SN_MENU) menu_frames++;
            if (frame == 60) return {w.open};
            if (frame == 100) return {w.close};
            return StandardAttempt(frame);
        });
        EXPECT_TRUE(r.ended);
        EXPECT_GT(menu_frames, 30) << "the menu stayed open until it was closed";
        EXPECT_EQ(g_scene, 2);
        clears.push_back(r.clear_frame);
        replays.push_back(ReadWords("replay/1/replay_data_w_1.dat"));
    }
    ASSERT_EQ(replays[0].size(), 36000u);
    EXPECT_EQ(replays[0], replays[1]);
    EXPECT_EQ(replays[0], replays[2]);
    EXPECT_EQ(clears[0], clears[1]);
    EXPECT_EQ(clears[0], clears[2]);
}

TEST_F(LayerTest, EscapeInPlayQuitsOnlyWithoutTheLayer) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    for (int comfort : {0, 1}) {
        g_comfort = comfort;
        g_scene = 2;
        WriteWorkSave(1, 1);
        act_init();
        ASSERT_TRUE(StepUntil(SN_PLAY));
        for (int i = 0; i < 5; i++) Step();
        const int running = Step({BTN_ESCAPE});
        if (comfort) {
            EXPECT_EQ(running, 1);
            EXPECT_EQ(Step({BTN_ESCAPE}), 1); // held: still no quit
            EXPECT_EQ(sn, SN_MENU);
            EXPECT_EQ(g_scene, 2);
        } else {
            EXPECT_EQ(running, 0);
            EXPECT_EQ(g_scene, 0);
        }
        act_relese();
    }
}

// An Escape pressed in play and still held when the scene ends does not quit the title it
// leads to; pressed again there, it does. Without the layer a held Escape always quits.
TEST_F(LayerTest, AnEscapeHeldFromPlayDoesNotQuitTheNextScene) {
    layer_escape_action(true);
    HoldButtons({BTN_ESCAPE});
    KeyInput();
    EXPECT_EQ(system_keys(), 1);
    layer_escape_action(false);
    EXPECT_EQ(system_keys(), 1);
    EXPECT_NE(g_scene, 0);
    HoldButtons({});
    KeyInput();
    EXPECT_EQ(system_keys(), 1);
    HoldButtons({BTN_ESCAPE});
    KeyInput();
    EXPECT_EQ(system_keys(), 0);
    EXPECT_EQ(g_scene, 0);
    g_comfort = 0;
    g_scene = 1;
    layer_escape_action(true);
    EXPECT_EQ(system_keys(), 0);
}

TEST_F(LayerTest, MenuRowsDoWhatTheRulesMenuDoes) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    struct {
        int downs;
        int32_t sn, scene, keep_music;
    } cases[] = {{0, SN_PLAY, 2, 0}, {1, SN_LEAVE, 2, 1}, {2, SN_LEAVE, 1, 0}};
    for (auto& c : cases) {
        g_scene = 2;
        WriteWorkSave(1, 1);
        act_init();
        ASSERT_TRUE(StepUntil(SN_PLAY));
        Push(BTN_ESCAPE);
        ASSERT_EQ(sn, SN_MENU);
        for (int i = 0; i < c.downs; i++) Push(BTN_DOWN);
        gameflag[CFG_KEEP_MUSIC] = 0;
        Push(BTN_A);
        EXPECT_EQ(sn, c.sn) << c.downs;
        EXPECT_EQ(g_scene, c.scene) << c.downs;
        EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], c.keep_music) << c.downs;
        act_relese();
    }
}

// QUIT asks; no (the default, cancel or Escape) goes back to the menu, yes ends the program
// as a closed window does: the frame completes and the release saves the run as it stands.
TEST_F(LayerTest, QuitAsksAndOnlyYesEndsTheProgram) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    ASSERT_TRUE(StepUntil(SN_PLAY));
    Push(BTN_ESCAPE);
    Push(BTN_UP); // from CONTINUE up to QUIT
    for (int no : {BTN_A, BTN_Y, BTN_ESCAPE}) {
        Push(BTN_A);
        ASSERT_EQ(sn, SN_MENU);
        EXPECT_EQ(CentredAt("QUIT THE GAME?", 110, LT_WHITE), "QUIT THE GAME?");
        Push(no);
        EXPECT_EQ(sn, SN_MENU) << no;
        EXPECT_EQ(g_scene, 2) << no;
        EXPECT_EQ(act::scene_exit, 1) << no;
        EXPECT_NE(CentredAt("QUIT THE GAME?", 110, LT_WHITE), "QUIT THE GAME?") << no;
    }
    Push(BTN_A);
    Push(BTN_LEFT); // to YES
    const int32_t x = player[P_X];
    Step({BTN_A});
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(g_scene, 0);
    act_relese();
    std::vector<int32_t> w = ReadWords("save/work.sav");
    ASSERT_EQ(w.size(), 1024u);
    EXPECT_EQ(w[SD_X], x); // not moved to the leave position
    EXPECT_EQ(w[SD_STAGE], 1);
}

TEST_F(LayerTest, MenuIsASolidPanelWithTheChosenRowOnItsBar) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    ASSERT_TRUE(StepUntil(SN_PLAY));
    Push(BTN_ESCAPE);
    Push(BTN_DOWN);
    // Row 1 (RETRY) is chosen: its text on the bar in gold, the others white on the panel.
    EXPECT_EQ(ScreenPixel(120, 106), PX_BAR);
    EXPECT_EQ(ScreenPixel(120, 88), PX_PANEL);
    EXPECT_EQ(CentredAt("RETRY", 106, LT_GOLD), "RETRY");
    EXPECT_EQ(CentredAt("SETTINGS", 142, LT_WHITE), "SETTINGS");
    EXPECT_EQ(CentredAt("QUIT", 160, LT_WHITE), "QUIT");
    EXPECT_EQ(CentredAt("PAUSE", 62, LT_BIG_GOLD), "PAUSE");
    // Nothing of the room shows anywhere inside the panel but the text.
    EXPECT_EQ(CountPixels(0, FONT_BASE, 84, 50, 236, 196), 0);
    act_relese();
}

// Without the layer's pictures its menu could not be seen: the rules' menu stays, and Escape
// still opens it.
TEST_F(LayerTest, WithoutItsPicturesTheMenuIsTheRulesOwn) {
    remove("image/sys/layer_ui.bmp");
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    ASSERT_TRUE(StepUntil(SN_PLAY));
    Push(BTN_ESCAPE);
    ASSERT_EQ(sn, SN_MENU);
    EXPECT_FALSE(layer_owns_menu());
    Push(BTN_UP);
    EXPECT_EQ(demo[0], 2); // the rules' cursor: from continue up to the title row
    act_relese();
}

// ---- Names ---------------------------------------------------------------------------------

TEST_F(LayerTest, NamesFileIsReadWithBounds) {
    const std::string longname(60, 'n');
    struct {
        std::string file;
        int32_t n;
        const char* name;
    } cases[] = {
        {"stage 1 First Steps\n", 1, "First Steps"},
        {"stage 2 Two\r\nstage 3 Three", 2, "Two"},
        {"stage 2 Two\r\nstage 3 Three", 3, "Three"},
        {"# stage 1 a comment\n", 1, ""},
        {"stage 0 Zero\nstage 51 Big\nstage 999 X\nstage -1 N\n", 0, ""},
        {"stage 51 Big\n", 51, ""},
        {"stage 1 " + longname + "\n", 1, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"stage 4 A\x01"
         "B\xc3\xa9!\n",
         4, "A B  !"},
        {"stage 4Name\nstage  4 x\nstages 4 x\nstage 4\nstage 0004 x\n", 4, ""},
        {std::string("stage 7 Seven\0stage 8 Eight\n", 28), 7, "Seven"},
        {std::string("stage 7 Seven\0stage 8 Eight\n", 28), 8, ""}, // the text ends at a NUL
        {"", 1, ""},
    };
    for (auto& c : cases) {
        WriteNames(1, c.file);
        EXPECT_STREQ(layer_stage_name(1, c.n), c.name) << c.file;
    }
    // A file past 8 KB is read as far as 8 KB; random bytes never give a name past 40.
    WriteNames(1, "stage 5 Early\n" + std::string(9000, '#') + "\nstage 6 Late\n");
    EXPECT_STREQ(layer_stage_name(1, 5), "Early");
    EXPECT_STREQ(layer_stage_name(1, 6), "");
    std::string noise(8192, 0);
    uint32_t v = 12345;
    for (char& ch : noise) {
        v = v * 1103515245u + 12345u;
        ch = (char)(v >> 24);
        if ((v >> 8) % 7 == 0) ch = '\n';
        if (ch == 0) ch = 's';
    }
    WriteNames(1, noise);
    for (int32_t n = -2; n <= 53; n++)
        EXPECT_LE(strlen(layer_stage_name(1, n)), (size_t)LAYER_NAME_CHARS) << n;
    // Sets outside 0 to 2, a missing file.
    EXPECT_STREQ(layer_stage_name(3, 1), "");
    EXPECT_STREQ(layer_stage_name(-1, 1), "");
    remove("data/2/names.txt");
    EXPECT_STREQ(layer_stage_name(2, 1), "");
}

TEST_F(LayerTest, ChaptersAreNumberedInStageOrder) {
    WriteNames(1, "chapter 21 Third\nchapter 1 First\nstage 1 A\nchapter 11 Second\n");
    int number = -1;
    EXPECT_STREQ(layer_chapter_at(1, 1, &number), "First");
    EXPECT_EQ(number, 1);
    EXPECT_STREQ(layer_chapter_at(1, 21, &number), "Third");
    EXPECT_EQ(number, 3);
    EXPECT_EQ(layer_chapter_at(1, 5, &number), nullptr);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(layer_chapter_at(1, 0, nullptr), nullptr);
}

// The number and name over the first second or so of play at a stage's start, with the
// chapter's title on its first stage; not after a death, shown again at the next stage.
TEST_F(LayerTest, StageNameShowsAtAStageStartAndFades) {
    WriteNames(1, "chapter 1 Opening Moves\nstage 1 Test Room\nstage 2 Second Room\n");
    WritePitStage(1, {{12, 14}});
    WriteStage({1, 2, 2, 1, true, {{2, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    for (int f = 0; f < 20; f++) Step();
    EXPECT_EQ(CentredAt("CHAPTER 1", 48, LT_GOLD), "CHAPTER 1");
    EXPECT_EQ(CentredAt("OPENING MOVES", 60, LT_BIG), "OPENING MOVES");
    EXPECT_EQ(CentredAt("STAGE 1", 88, LT_GOLD), "STAGE 1");
    EXPECT_EQ(CentredAt("TEST ROOM", 100, LT_BIG), "TEST ROOM");
    EXPECT_EQ(sn, SN_PLAY); // play goes on under it
    for (int f = 0; f < 100; f++) Step();
    EXPECT_EQ(CountPixels(FONT_BASE + 1, FONT_BASE + 63), 0);
    // Walk into the pit: after the death the same stage starts again without its name.
    for (int f = 0; f < 600 && act::scene_exit; f++) Step({BTN_RIGHT});
    ASSERT_EQ(act::scene_exit, 0);
    ASSERT_EQ(gameflag[CFG_KEEP_MUSIC], 1);
    act_relese();
    act_init();
    for (int f = 0; f < 20; f++) Step();
    EXPECT_EQ(CountPixels(FONT_BASE + 1, FONT_BASE + 63), 0);
    act_relese();
    // The next stage: its name without a chapter (none starts at 2), just after the opening.
    gameflag[CFG_KEEP_MUSIC] = 0;
    WriteWorkSave(1, 2);
    act_init();
    for (int f = 0; f < 20; f++) Step();
    EXPECT_EQ(CentredAt("STAGE 2", 48, LT_GOLD), "STAGE 2");
    EXPECT_EQ(CentredAt("SECOND ROOM", 60, LT_BIG), "SECOND ROOM");
    act_relese();
}

TEST_F(LayerTest, AStageWithoutANameShowsItsNumberOnly) {
    WriteNames(1, "stage 2 Another\n");
    WriteStage({1, 1, 2, 1, true, {{12, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    for (int f = 0; f < 20; f++) Step();
    EXPECT_EQ(CentredAt("STAGE 1", 48, LT_GOLD), "STAGE 1");
    EXPECT_EQ(CountPixels(FONT_BASE + 1, FONT_BASE + 63, 0, 58, 320, 80), 0);
    act_relese();
}

// ---- Bands, arrow, splash, pop -------------------------------------------------------------

TEST_F(LayerTest, SolidStripsBehindTheBandsInPlay) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    ASSERT_TRUE(StepUntil(SN_PLAY));
    Step();
    for (int x : {0, 150, 319}) {
        EXPECT_EQ(ScreenPixel(x, 0), PX_BAND) << x;
        EXPECT_EQ(ScreenPixel(x, 11), PX_BAND) << x;
        EXPECT_EQ(ScreenPixel(x, 239), PX_BAND) << x;
    }
    EXPECT_EQ(ScreenPixel(150, 228), PX_BAND);
    EXPECT_EQ(ScreenPixel(40, 220), PX_TAB);
    EXPECT_NE(ScreenPixel(150, 120), PX_BAND);
    act_relese();
}

// The arrow appears only when no snack shows between the bands, at the edge toward the nearest
// one; the setting turns it off.
TEST_F(LayerTest, ArrowPointsAtTheNearestSnackOffScreen) {
    struct {
        std::vector<std::pair<int, int>> snacks;
        int setting;
        int frame;  // -1: no arrow
        int x0, x1; // where its left edge must be
        int y0, y1;
    } cases[] = {
        {{{18, 14}}, 1, 0, 290, 304, 100, 212},          // right: frame 0
        {{{2, 1}}, 1, 6, 60, 80, 10, 24},                // straight up: frame 6 (270 degrees)
        {{{18, 1}, {18, 14}}, 1, 0, 290, 304, 100, 212}, // the nearer one, to the right
        {{{18, 14}, {5, 14}}, 1, -1, 0, 0, 0, 0},        // one on screen: none
        {{{18, 14}}, 0, -1, 0, 0, 0, 0},                 // turned off
    };
    for (auto& c : cases) {
        g_layer_snack_arrow = c.setting;
        WriteStage({1, 1, 2, 1, true, c.snacks});
        WriteWorkSave(1, 1);
        act_init();
        ASSERT_TRUE(StepUntil(SN_PLAY));
        for (int f = 0; f < 120; f++) Step(); // past the stage's name
        int v = 0, x = 0, y = 0;
        const bool found = FindPixel(PX_ARROW, PX_ARROW + LAYER_ARROW_FRAMES - 1, &v, &x, &y);
        if (c.frame < 0) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(v - PX_ARROW, c.frame);
            EXPECT_GE(x, c.x0);
            EXPECT_LE(x, c.x1);
            EXPECT_GE(y, c.y0);
            EXPECT_LE(y, c.y1);
        }
        act_relese();
    }
}

TEST_F(LayerTest, PitDeathSplashesAtOnceWhereThePlayerFell) {
    WritePitStage(1, {{12, 14}});
    WriteWorkSave(1, 1);
    act_init();
    while (act::scene_exit && sn != SN_DYING) Step({BTN_RIGHT});
    ASSERT_EQ(sn, SN_DYING);
    const int fell_x = player[P_X] - d_x + 16;
    // Already in the frame that begins the dying sequence, at the pit, above the bottom band.
    int v = 0, x = 0, y = 0;
    ASSERT_TRUE(FindPixel(PX_SPLASH, PX_SPLASH + 5, &v, &x, &y));
    EXPECT_EQ(v, PX_SPLASH);
    EXPECT_EQ(x, fell_x - LR_SPLASH.w / 2);
    EXPECT_EQ(y, BAND_BOTTOM_Y - LR_SPLASH.h);
    for (int f = 0; f < 40; f++) Step();
    EXPECT_EQ(CountPixels(PX_SPLASH, PX_SPLASH + 5), 0);
    act_relese();
}

TEST_F(LayerTest, HazardDeathHasNoSplashAndAnEatenSnackPops) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    act_init();
    int frames = 0;
    while (act::scene_exit && enemy[0][E_ACTIVE] == 1 && frames++ < 400) Step({BTN_RIGHT});
    ASSERT_EQ(enemy[0][E_ACTIVE], 0);
    // The pop is centred on the snack: x 192 + 16, height 464 - 32 * 14 + 16 = 32.
    int v = 0, x = 0, y = 0;
    ASSERT_TRUE(FindPixel(PX_POP, PX_POP + 5, &v, &x, &y));
    EXPECT_EQ(v, PX_POP);
    EXPECT_EQ(x, 192 + 16 - d_x - LR_POP.w / 2);
    EXPECT_EQ(y, 480 - 32 - d_y - LR_POP.h / 2);
    Step();
    Step();
    Step();
    EXPECT_GT(CountPixels(PX_POP + 1, PX_POP + 1), 0); // the next frame of the pop
    EXPECT_EQ(CountPixels(PX_SPLASH, PX_SPLASH + 5), 0);
    act_relese();
}

TEST_F(LayerTest, MinimapInPlayIsASetting) {
    WriteBmpFilled("image/sys/mini_map.bmp", 60, 48, 99);
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    for (int setting : {0, 1}) {
        g_layer_minimap_in_play = setting;
        WriteWorkSave(1, 1);
        act_init();
        ASSERT_TRUE(StepUntil(SN_PLAY));
        Step();
        EXPECT_EQ(ScreenPixel(30, 20) == 99, setting == 1);
        act_relese();
    }
    g_comfort = 0;
    WriteWorkSave(1, 1);
    act_init();
    ASSERT_TRUE(StepUntil(SN_PLAY));
    Step();
    EXPECT_NE(ScreenPixel(30, 20), 99);
    act_relese();
}

// ---- Records that tell the truth -----------------------------------------------------------

TEST_F(LayerTest, OnlyClearsCountAsRecords) {
    struct {
        int32_t time, jumps;
        bool time_ok, jumps_ok;
    } cases[] = {{1105959, 100, false, false}, {1105958, 99, true, true},
                 {1000000, 0, true, true},     {999999, -1, false, false},
                 {0, 100000, false, false},    {1595959, 7, false, true}};
    for (auto& c : cases) {
        EXPECT_EQ(layer_time_cleared(c.time), c.time_ok) << c.time;
        EXPECT_EQ(layer_jumps_cleared(c.jumps), c.jumps_ok) << c.jumps;
    }
}

TEST_F(LayerTest, SumsCountOnlyClearedStages) {
    gameflag[CFG_BEST_TIME + 1] = 1000130; // 0:01:30
    gameflag[CFG_BEST_JUMPS + 1] = 5;
    gameflag[CFG_BEST_TIME + 2] = 1015945; // 1:59:45, jumps never
    gameflag[CFG_BEST_JUMPS + 3] = 7;      // time never (a clear slower than 10:59:59)
    gameflag[CFG_BEST_TIME + 4] = -5;      // garbage counts as nothing
    gameflag[CFG_BEST_JUMPS + 4] = -5;
    gameflag[CFG_BEST_TIME + 50 + 9] = 1000001;
    LayerSums s = layer_record_sums(0);
    EXPECT_EQ(s.cleared, 3);
    EXPECT_EQ(s.timed, 2);
    EXPECT_EQ(s.minutes, 2);
    EXPECT_EQ(s.seconds, 1);
    EXPECT_EQ(s.frames, 15);
    EXPECT_EQ(s.jumped, 2);
    EXPECT_EQ(s.jumps, 12);
    EXPECT_EQ(layer_record_sums(50).cleared, 1);
    // Every stage just under the start value: frames and seconds carry into 549:58:20.
    for (int n = 1; n <= 50; n++) gameflag[CFG_BEST_TIME + n] = 1105958;
    s = layer_record_sums(0);
    EXPECT_EQ(s.cleared, 50);
    EXPECT_EQ(s.minutes, 549);
    EXPECT_EQ(s.seconds, 58);
    EXPECT_EQ(s.frames, 20);
}

TEST_F(LayerTest, TitleShowsDashesProgressAndTheStageName) {
    WriteDigitFont("image/sys/fonts2.bmp");
    WriteNames(1, "stage 1 First Steps\nstage 2 A Name Long Enough To Need Two Lines\n");
    gameflag[CFG_RESTORE_STAGE] = -1;
    gameflag[CFG_BEST_TIME + 2] = 1012345;
    gameflag[CFG_BEST_JUMPS + 2] = 9;
    for (int32_t n : {1, 2}) {
        gameflag[CFG_STAGE] = n;
        title_init();
        Frame(title_keys, title_drow);
        const bool cleared = n == 2;
        EXPECT_EQ(ScreenPixel(55, 234) == PX_DASH, !cleared) << n;
        EXPECT_EQ(ScreenPixel(200, 234) == PX_DASH, !cleared) << n;
        if (cleared) {
            EXPECT_EQ(DigitsAt(50, 230, 2), 1);
            EXPECT_EQ(DigitsAt(195, 230, 3), 9);
        }
        EXPECT_EQ(ScreenPixel(306, 151), cleared ? PX_STAR : PX_STAR_EMPTY);
        const std::string count = "1 OF 50 CLEARED";
        EXPECT_EQ(TextAt(312 - layer_text_width(count.c_str(), LT_WHITE), 132, 15, LT_WHITE),
                  count);
        const char* line = cleared ? "A NAME LONG ENOUGH TO" : "FIRST STEPS";
        EXPECT_EQ(TextAt(312 - layer_text_width(line, LT_GOLD), 182, (int)strlen(line), LT_GOLD),
                  line);
        if (cleared) {
            const char* second = "NEED TWO LINES";
            EXPECT_EQ(TextAt(312 - layer_text_width(second, LT_GOLD), 192, 14, LT_GOLD), second);
        }
        title_relese();
    }
}

TEST_F(LayerTest, OptionPageSumsClearedStagesAndSaysHowMany) {
    WriteDigitFont("image/sys/fonts2.bmp");
    gameflag[CFG_BEST_TIME + 1] = 1000130;
    gameflag[CFG_BEST_JUMPS + 1] = 5;
    gameflag[CFG_BEST_TIME + 2] = 1015945;
    gameflag[CFG_BEST_JUMPS + 2] = 8;
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        option_init();
        Frame(option_keys, option_drow);
        if (comfort) {
            EXPECT_EQ(DigitsAt(190, 112, 3), 2);
            EXPECT_EQ(DigitsAt(230, 112, 2), 1);
            EXPECT_EQ(DigitsAt(260, 112, 2), 15);
            EXPECT_EQ(DigitsAt(190, 120, 4), 13);
            EXPECT_EQ(TextAt(238, 120, 7, LT_GOLD), "2 OF 50");
            // No all-stages run is ever kept: its start values read as none.
            EXPECT_EQ(ScreenPixel(195, 140), PX_DASH);
            EXPECT_EQ(ScreenPixel(195, 148), PX_DASH);
        } else {
            // The rules' sums take the start values of the 48 stages never cleared as well.
            EXPECT_EQ(DigitsAt(190, 120, 4), 13 + 48 * 100);
            EXPECT_EQ(DigitsAt(190, 136, 3), 59);
        }
        option_relese();
    }
}

// ---- The results page ----------------------------------------------------------------------

// A short all-stages run over two stages, with one miss, ends with the results page, then the
// ending picture, then the title.
TEST_F(LayerTest, AllStagesRunEndsWithTheResultsPageBeforeTheEnding) {
    WriteDigitFont("image/sys/fonts2.bmp");
    WriteBmpFilled("image/bak/1.bmp", 320, 240, 3);
    WriteStage({1, 1, 2, 1, true, {{2, 14}}}); // the snack on the start: cleared at once
    WritePitStage(2, {{1, 14}});               // right into the pit, or left to the snack
    remove("data/1/1_3.map");
    gameflag[CFG_RESTORE_STAGE] = -1;
    title_init();
    title::mode = -1;
    HoldButtons({});
    KeyInput();
    HoldButtons({BTN_A});
    KeyInput();
    title_keys();
    title_relese();
    ASSERT_EQ(g_scene, 2);
    int starts = 0;
    while (g_scene == 2 && starts < 6) {
        starts++;
        const int key = starts == 2 ? BTN_RIGHT : BTN_LEFT;
        act_init();
        for (int f = 0; f < 2000 && act::scene_exit; f++) Step({key});
        act_relese();
    }
    ASSERT_EQ(g_scene, 4);
    EXPECT_EQ(starts, 4); // stage 1, stage 2 twice, and the start that finds no stage 3
    EXPECT_EQ(g_layer_run.cleared, 2);
    EXPECT_EQ(g_layer_run.misses, 1);
    EXPECT_EQ(g_layer_run.clock, gameflag[CFG_ALL_CLOCK]);
    ending_init();
    Frame(ending_keys, ending_drow);
    EXPECT_EQ(CentredAt("ALL STAGES", 40, LT_BIG_GOLD), "ALL STAGES");
    char time[16];
    layer_format_packed(gameflag[CFG_ALL_CLOCK], time, sizeof time);
    EXPECT_EQ(TextAt(260 - layer_text_width(time, LT_GOLD), 82, 8, LT_GOLD), time);
    EXPECT_EQ(TextAt(60, 98, 6, LT_WHITE), "MISSES");
    EXPECT_EQ(TextAt(260 - layer_text_width("1", LT_GOLD), 98, 1, LT_GOLD), "1");
    EXPECT_EQ(TextAt(60, 114, 14, LT_WHITE), "STAGES CLEARED");
    EXPECT_EQ(TextAt(260 - layer_text_width("2", LT_GOLD), 114, 1, LT_GOLD), "2");
    EXPECT_EQ(TextAt(60, 130, 14, LT_WHITE), "RECORDS BEATEN");
    EXPECT_EQ(TextAt(260 - layer_text_width("4", LT_GOLD), 130, 1, LT_GOLD), "4");
    // A push ends the page, the ending picture stays; the next push goes to the title.
    Tap(ending_keys, ending_drow, {BTN_UP});
    EXPECT_EQ(g_scene, 4);
    EXPECT_EQ(ending::scene_exit, 1);
    Frame(ending_keys, ending_drow);
    EXPECT_EQ(CountPixels(PX_PANEL, PX_PANEL), 0);
    EXPECT_EQ(ScreenPixel(160, 120), 3);
    Tap(ending_keys, ending_drow, {BTN_UP});
    EXPECT_EQ(g_scene, 1);
    ending_relese();
    // The ending from the option page has no results page.
    ending_init();
    Frame(ending_keys, ending_drow);
    EXPECT_EQ(CountPixels(PX_PANEL, PX_PANEL), 0);
    ending_relese();
}

TEST_F(LayerTest, ARunToTheSetsEndCountsItsRecordsAndAPlaybackHasNoResults) {
    WriteStage({1, 2, 2, 1, true, {{2, 14}}});
    remove("data/1/1_3.map");
    for (int playback : {0, 1}) {
        if (playback) {
            std::vector<int32_t> none(36000, 0);
            WriteWords("replay/1/replay_data_2.dat", none);
        }
        gameflag[CFG_PLAYBACK] = playback;
        gameflag[CFG_REPLAY_KIND] = 0;
        gameflag[CFG_REPLAY_SCOPE] = 0;
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        gameflag[CFG_BEST_TIME + 2] = 1105959;
        gameflag[CFG_BEST_JUMPS + 2] = 100;
        g_scene = 2;
        WriteWorkSave(1, 2);
        for (int starts = 0; g_scene == 2 && starts < 3; starts++) {
            act_init();
            for (int f = 0; f < 2000 && act::scene_exit; f++) Step();
            act_relese();
        }
        EXPECT_EQ(g_scene, playback ? 1 : 4);
        EXPECT_EQ(g_layer_run.results_due, playback ? 0 : 1);
        if (!playback) {
            EXPECT_EQ(g_layer_run.first_stage, 2);
            EXPECT_EQ(g_layer_run.cleared, 1);
            EXPECT_EQ(g_layer_run.records, 2); // a first clear beats both start values
            ending_init();
            Frame(ending_keys, ending_drow);
            EXPECT_EQ(CentredAt("NORMAL SET", 40, LT_BIG_GOLD), "NORMAL SET");
            EXPECT_EQ(CentredAt("FROM STAGE 2", 60, LT_WHITE), "FROM STAGE 2");
            ending_relese();
        }
    }
}

// ---- The settings page and the volume bar ----------------------------------------------------

// The option page with the layer: its SETTINGS row on the cursor's row 16, the foot line moved to
// its right; without the layer neither.
TEST_F(LayerTest, OptionPageHasItsSettingsRow) {
    WriteBmp("image/title/option1.bmp", 320, 240, [](int x, int y) {
        return y >= 190 && y < 198 && x >= 108 && x < 228 ? 20 : 21; // the foot line, the page
    });
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        option_init();
        Frame(option_keys, option_drow);
        EXPECT_EQ(TextAt(60, 186, 8, LT_WHITE), comfort ? "SETTINGS" : "        ") << comfort;
        EXPECT_EQ(ScreenPixel(110, 192), comfort ? 21 : 20) << comfort; // where it was
        EXPECT_EQ(ScreenPixel(175, 189), comfort ? 20 : 21) << comfort; // where it moved
        option_relese();
    }
}

// Each row of the page on its line, the chosen one on the bar in gold, an action's key and pad
// button in their columns; the question mark where a key is awaited.
TEST_F(LayerTest, SettingsPageShowsItsRowsAndTheChosenOneOnItsBar) {
    settings_reset();
    settings_apply();
    settings_bind_key(CFG_KEY_JUMP, SDLK_SPACE);
    settings_bind_pad(CFG_KEY_JUMP, 12);
    option_init();
    settings_page_open(false);
    for (int i = 0; i < SP_JUMP; i++) Tap(option_keys, option_drow, {BTN_DOWN});
    Frame(option_keys, option_drow);
    const int y = settings_page_row_y(SP_JUMP);
    EXPECT_EQ(ScreenPixel(18, y - 2), PX_BAR);
    EXPECT_EQ(TextAt(24, y, 11, LT_GOLD), "JUMP / BACK");
    EXPECT_EQ(TextAt(128, y, 5, LT_GOLD), "SPACE");
    EXPECT_EQ(TextAt(224, y, 9, LT_WHITE), "BUTTON 12");
    const int up = settings_page_row_y(SP_UP);
    EXPECT_EQ(ScreenPixel(18, up - 2), PX_PANEL);
    EXPECT_EQ(TextAt(24, up, 2, LT_WHITE), "UP");
    EXPECT_EQ(TextAt(224, up, 5, LT_WHITE), "STICK");
    const int back = settings_page_row_y(SP_BACK);
    EXPECT_EQ(TextAt(24, back, 4, LT_WHITE), "BACK");
    // The rows follow each other downwards without touching, the last above the foot line.
    for (int r = 1; r < SP_ROWS; r++)
        EXPECT_GE(settings_page_row_y(r), settings_page_row_y(r - 1) + 11) << r;
    EXPECT_LE(back + 12, 224);
    EXPECT_EQ(CentredAt("SETTINGS", 9, LT_BIG_GOLD), "SETTINGS");
    EXPECT_EQ(TextAt(24, 224, 23, LT_GREY), "Z: CHANGE   SPACE: BACK");
    Tap(option_keys, option_drow, {BTN_RIGHT});
    Tap(option_keys, option_drow, {BTN_A});
    EXPECT_EQ(settings_page_waiting(), 2);
    // Nothing of the option page shows inside the panel but the text and the bar.
    EXPECT_EQ(CountPixels(1, FONT_BASE - 1, 8, 4, 312, 236), 0);
    settings_page_close();
    option_relese();
    settings_reset();
}

// F1 or F2: the volume bar over every scene's picture for about a second, its bar as long as
// the volume; without the layer nothing.
TEST_F(LayerTest, VolumeKeysShowTheVolumeForASecond) {
    layer_load_sheets();
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        gameflag[CFG_VOLUME] = 58;
        HoldButtons({BTN_VOLUP});
        KeyInput();
        system_keys();
        HoldButtons({});
        KeyInput();
        EXPECT_EQ(gameflag[CFG_VOLUME], 68);
        int shown = 0;
        for (int frame = 0; frame < 2 * LAYER_VOLUME_FRAMES; frame++) {
            ClearSecondary();
            FlipScreen();
            if (ScreenPixel(100, 20) == PX_PANEL) {
                shown++;
                EXPECT_EQ(TextAt(108, 25, 6, LT_WHITE), "VOLUME");
                EXPECT_EQ(TextAt(212 - layer_text_width("53%", LT_GOLD), 25, 3, LT_GOLD), "53%");
                // 68 of 128: the bar reaches 6 + 6 + 92 * 68 / 128 = 60 pixels into the track.
                EXPECT_EQ(ScreenPixel(108 + 58, 44), PX_BAR);
                EXPECT_EQ(ScreenPixel(108 + 62, 44), PX_SHADE);
            }
        }
        EXPECT_EQ(shown, comfort ? LAYER_VOLUME_FRAMES : 0) << comfort;
    }
}
