// The generated pictures and sounds: every file the scenes load is there, loads, is big enough
// for the rectangles drawn from it, and shows what play needs; the generator is deterministic and
// writes only image/ and sound/.
#include "asset_files.h"
#include "stagec.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using assets::decode;
using assets::kGame;
using assets::load_pic;
using assets::Pic;

// The kind picks which test reads a row: PICTURE rows go through SDL_LoadBMP, TUNE rows through
// Mix_LoadMUS and EFFECT rows through Mix_LoadWAV. The generator test uses rows of all three
// kinds.
enum Kind { PICTURE, TUNE, EFFECT };

// Every file a scene loads: pictures with the least size that the rectangles drawn from them need
// (1 x 1 for pictures drawn whole) and whether they are loaded with the colour key; tunes; effects.
struct AssetCase {
    // Relative to the game directory, without a leading slash. The generator test compares it
    // character for character with what list_files returns.
    std::string path;
    Kind kind;
    // Inclusive lower bounds in pixels, so a larger picture passes. Sound rows carry 0, which
    // nothing reads.
    int min_w, min_h;
    // Demands an 8-bit picture with a palette, because the colour key is a palette index.
    bool keyed;
};

std::vector<AssetCase> asset_table() {
    std::vector<AssetCase> t = {
        {"image/color.bmp", PICTURE, 130, 194,
         false}, // minimap dots at (127,127) and (127,191), 3 x 3
        {"image/a_logo.bmp", PICTURE, 1, 1, true},
        {"image/title/title_lomira.bmp", PICTURE, 1, 1, true},
        {"image/title/title2.bmp", PICTURE, 1, 1, true},
        {"image/title/title2_2.bmp", PICTURE, 1, 1, true},
        {"image/title/scl.bmp", PICTURE, 37, 160,
         true}, // 32 x 32 per look 0..4, arrow (32, 0, 5, 7)
        {"image/title/title5.bmp", PICTURE, 192, 160, true}, // logo (0, 64, 192, 96)
        {"image/title/title5_ura.bmp", PICTURE, 192, 160, true},
        {"image/title/potion_bak.bmp", PICTURE, 100, 100, false}, // tiled 100 pixels apart
        {"image/title/option1.bmp", PICTURE, 1, 1, true},
        {"image/title/option2.bmp", PICTURE, 1, 1, true},
        {"image/sys/fonts2.bmp", PICTURE, 100, 136,
         true}, // digits 10 x 8, labels 100 x 8 up to y 128
        {"image/sys/waku.bmp", PICTURE, 480, 360, true},  // drawn at (-160, -120) over 320 x 240
        {"image/sys/notice.bmp", PICTURE, 96, 36, false}, // ASCII 32..95, 6 x 9 cells, 16 a row
        {"image/sys/menu.bmp", PICTURE, 1, 1, true},
        {"image/sys/input.bmp", PICTURE, 320, 160,
         true}, // pads 64 x 64 up to (256, 64), keys at y 128
        {"image/sys/new.bmp", PICTURE, 1, 1, true},
        {"image/sys/new2.bmp", PICTURE, 1, 1, true},
        {"image/sys/mini_map.bmp", PICTURE, 1, 1, true},
        {"image/sys/layer_font.bmp", PICTURE, 192, 536, true}, // the layer's (layer_sheet.h)
        {"image/sys/layer_ui.bmp", PICTURE, 320, 160, true},
        {"image/player/atk2.bmp", PICTURE, 512, 384, true}, // 16 directions, rows 1..11
        {"image/player/atkf.bmp", PICTURE, 128, 80,
         true}, // sparks 4 x 4 at y 32, dust 32 x 32 at y 48
        {"image/player/mgc1.bmp", PICTURE, 1, 1, true},
        {"image/player/atk1.bmp", PICTURE, 1, 1, true},
        {"image/player/font_d.bmp", PICTURE, 1, 1, true},
        {"image/player/hp.bmp", PICTURE, 1, 1, true},
        {"image/player/arm.bmp", PICTURE, 1, 1, true},
        {"image/player/arm2.bmp", PICTURE, 1, 1, true},
        {"image/enm/e32.bmp", PICTURE, 32, 352, true}, // kinds 1..10 at (0, 32 kind)
        {"image/enm/e48.bmp", PICTURE, 48, 336, true}, // kinds 1..6
        {"image/enm/e64.bmp", PICTURE, 64, 320, true}, // kinds 1..4
        {"image/enm/e_shot.bmp", PICTURE, 1, 1, true},
        {"image/bak/0.bmp", PICTURE, 32, 32,
         true}, // the iris square (also backdrop 0 on a room change)
        {"image/end/1.bmp", PICTURE, 1, 1, true},
        {"image/end/2.bmp", PICTURE, 1, 1, true},
        {"image/end/3.bmp", PICTURE, 1, 1, true},
    };
    for (int look = 0; look < 5; look++)
        t.push_back({"image/player/ri" + std::to_string(look) + ".bmp", PICTURE, 640, 576, true});
    for (int set = 0; set < 3; set++) {
        std::string s = std::to_string(set);
        t.push_back({"image/map/map" + s + "_1.bmp", PICTURE, 640, 352, true}); // rows 0..10
        t.push_back({"image/map/map" + s + "_2.bmp", PICTURE, 640, 352, true});
        t.push_back(
            {"image/map/item" + s + ".bmp", PICTURE, 992, 256, true}); // kinds up to 630 and 704
    }
    for (const char* n : {"map_f0", "map_f1", "map_f2", "sc", "p_data", "skill", "hp", "hp2",
                          "pause", "window_item"})
        t.push_back({std::string("image/sys/") + n + ".bmp", PICTURE, 1, 1, true});
    for (int b = 1; b <= 4; b++)
        t.push_back({"image/enm/boss" + std::to_string(b) + ".bmp", PICTURE, 128, 256, true});
    for (int n = 1; n <= BACKDROP_LAST; n++) {
        t.push_back({"image/bak/" + std::to_string(n) + ".bmp", PICTURE, 320, 240, false});
        t.push_back({"image/bak/" + std::to_string(n) + "_256.bmp", PICTURE, 320, 240, false});
    }
    for (int g = 0; g <= 5; g++)
        t.push_back({"image/option/" + std::to_string(g) + "_f.bmp", PICTURE, 320, 240, false});
    for (int n = 1; n <= 7; n++)
        t.push_back({"sound/bgm/0" + std::to_string(n) + ".ogg", TUNE, 0, 0, false});
    for (const char* e : {"atk1", "damage", "l1", "landing", "msg", "select", "sw", "jump", "puwa"})
        t.push_back({std::string("sound/se/") + e + ".wav", EFFECT, 0, 0, false});
    return t;
}

// Alpha is left out, so two entries that differ in nothing but alpha count as the same colour.
bool same_rgb(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The audio device is opened once for the whole suite and shared through audio_open. A failure to
// open it is recorded rather than asserted, so the picture tests still give a result on a machine
// without sound.
class Assets : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SDL_Init(SDL_INIT_AUDIO);
        // Mix_OpenAudio returns 0 on success. The sound tests assert this flag first, because
        // Mix_LoadWAV converts to the format of the open device and fails without one.
        audio_open = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 4096) == 0;
    }
    static void TearDownTestSuite() {
        // The mixer runs on SDL's audio, so it is closed before SDL_Quit, and just when opening
        // succeeded.
        if (audio_open) Mix_CloseAudio();
        SDL_Quit();
    }
    static bool audio_open;
};
bool Assets::audio_open = false;

TEST_F(Assets, EveryPictureLoadsAndIsLargeEnough) {
    // color.bmp is the reference palette. Its size is asserted here because the loop below indexes
    // entries 0..255.
    Pic palette = load_pic("image/color.bmp");
    ASSERT_TRUE(palette.ok);
    ASSERT_EQ(palette.pal.size(), 256u);
    for (const AssetCase& c : asset_table()) {
        if (c.kind != PICTURE) continue;
        SCOPED_TRACE(c.path);
        // The picture is loaded as a raw surface, since the checks below need its bit depth and
        // palette as well as its size.
        SDL_Surface* s = SDL_LoadBMP((kGame + "/" + c.path).c_str());
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_GE(s->w, c.min_w);
        EXPECT_GE(s->h, c.min_h);
        if (c.keyed) {
            // The key is entry 0 of the loaded picture's palette after conversion to the screen.
            ASSERT_EQ(s->format->BitsPerPixel, 8);
            ASSERT_NE(s->format->palette, nullptr);
        }
        // One palette for the whole game: conversion to the screen is then the identity.
        if (s->format->palette) {
            ASSERT_EQ(s->format->palette->ncolors, 256);
            // Entries are compared index by index, so the same colours in another order fail too.
            for (int i = 0; i < 256; i++)
                ASSERT_TRUE(same_rgb(s->format->palette->colors[i], palette.pal[size_t(i)]))
                    << "entry " << i;
        }
        SDL_FreeSurface(s);
    }
}

TEST_F(Assets, PaletteColoursAreDistinctAndMinimapDotsBright) {
    Pic p = load_pic("image/color.bmp");
    ASSERT_TRUE(p.ok);
    // A duplicated colour would make the display conversion pick its twin, and a second black
    // would turn into the transparent key.
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < i; j++)
            ASSERT_FALSE(same_rgb(p.pal[size_t(i)], p.pal[size_t(j)])) << i << " " << j;
    // The top left pixel of each dot is the sample that the other eight must equal. Palette
    // indices are compared, not colours.
    int snack = p.at(127, 127), player = p.at(127, 191);
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(p.at(127 + i, 127 + j), snack);
            EXPECT_EQ(p.at(127 + i, 191 + j), player);
        }
    EXPECT_NE(snack, player);
    for (int idx : {snack, player}) {
        const SDL_Color& c = p.pal[size_t(idx)];
        // Brightness is the strongest channel, so a saturated (220, 40, 30) passes while an even
        // grey of 190 fails.
        EXPECT_GE(std::max({c.r, c.g, c.b}), 200) << "dot colour " << idx << " is dim";
    }
    const SDL_Color& a = p.pal[size_t(snack)];
    const SDL_Color& b = p.pal[size_t(player)];
    // The distance is the sum of the three channel differences. Differences of 50, 40 and 30 add
    // up to 120 and just pass.
    EXPECT_GE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 120);
}

// Overlap of two cells' silhouettes after mirroring one (shared over covered pixels): the
// left-facing rows must be the right-facing poses turned around.
double mirror_overlap(const Pic& p, int cx, int cy_right, int cy_left) {
    // The result is shared pixels over covered pixels. Two silhouettes of 100 pixels that share 90
    // give 90 / 110 = 0.82 and pass the 0.8 asked for below; sharing 88 gives 88 / 112 = 0.79 and
    // fails.
    int both = 0, either = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool a = p.at(cx * 32 + x, cy_right * 32 + y) != 0;
            // 31 - x mirrors inside the cell: column 0 of the right-facing pose meets column 31 of
            // the left-facing one. Index 0 is the transparent key, so anything else is silhouette.
            bool b = p.at(cx * 32 + 31 - x, cy_left * 32 + y) != 0;
            both += a && b;
            either += a || b;
        }
    // Two empty cells give 0 instead of a division by zero, so a pose that was never drawn fails
    // the overlap check.
    return either ? double(both) / either : 0;
}

TEST_F(Assets, PlayerSheetsFillEveryUsedCellInBothFacings) {
    struct PoseRow {
        const char* name;
        int col0, pose_row, frames;
    };
    // Poses can share a row: falling uses columns 0..7 of pose row 7 and landing uses column 8.
    // Standing and dead share pose row 0 in the same way, with dead in columns 10..17.
    const PoseRow poses[] = {{"standing", 0, 0, 8}, {"walking", 0, 1, 8}, {"rising", 0, 2, 8},
                             {"falling", 0, 7, 8},  {"landing", 8, 7, 1}, {"dead", 10, 0, 8},
                             {"cleared", 0, 8, 8}};
    for (int look = 0; look < 5; look++) {
        Pic p = load_pic("image/player/ri" + std::to_string(look) + ".bmp");
        ASSERT_TRUE(p.ok);
        for (const PoseRow& pr : poses) {
            std::set<std::vector<uint8_t>> distinct;
            for (int f = 0; f < pr.frames; f++) {
                int cx = pr.col0 + f;
                for (int dir = 0; dir < 2; dir++) {
                    // Each pose row takes two sheet rows, right-facing on the even one and
                    // left-facing on the odd one. Falling, pose row 7, lies on sheet rows 14 and
                    // 15.
                    int cy = dir + 2 * pr.pose_row;
                    SCOPED_TRACE(std::string(pr.name) + " look " + std::to_string(look) +
                                 " frame " + std::to_string(f) + " dir " + std::to_string(dir));
                    EXPECT_GE(p.opaque(cx * 32, cy * 32, 32, 32), 90);
                }
                // Just the silhouettes are compared, so shading may differ between the facings,
                // and 0.8 leaves room for details that are not mirrored.
                EXPECT_GE(mirror_overlap(p, cx, 2 * pr.pose_row, 2 * pr.pose_row + 1), 0.8)
                    << pr.name << " frame " << f << " look " << look;
                // A set of cell contents drops repeated frames. The right-facing row is enough,
                // because the overlap check ties the left-facing row to it.
                distinct.insert(p.cell(cx * 32, 2 * pr.pose_row * 32, 32, 32));
            }
            // Landing has a single frame and standing may hold still, so neither has to animate.
            // The others need four different pictures among eight frames, which allows a cycle to
            // reuse poses.
            if (pr.frames == 8 && std::string(pr.name) != "standing") {
                EXPECT_GE(distinct.size(), 4u) << pr.name << " does not animate, look " << look;
            }
        }
    }
}

TEST_F(Assets, RopeSheetHasHookAndEveryLinkStyleInSixteenDirections) {
    Pic p = load_pic("image/player/atk2.bmp");
    ASSERT_TRUE(p.ok);
    for (int row = 1; row <= 11; row++) {
        std::set<std::vector<uint8_t>> distinct;
        for (int i = 0; i < 16; i++) {
            EXPECT_GE(p.opaque(32 * i, 32 * row, 32, 32), 10) << "row " << row << " column " << i;
            distinct.insert(p.cell(32 * i, 32 * row, 32, 32));
        }
        // A link is a line through the cell centre, the same after a half turn; the hook is not.
        EXPECT_GE(distinct.size(), row <= 2 ? 14u : 8u) << "row " << row << " does not turn";
    }
}

TEST_F(Assets, SparkAndDustFramesAreDrawn) {
    Pic p = load_pic("image/player/atkf.bmp");
    ASSERT_TRUE(p.ok);
    for (int f = 0; f < 10; f++) EXPECT_GE(p.opaque(4 * f, 32, 4, 4), 1) << "spark frame " << f;
    // The fourth dust frame ends at x 128 and y 80, which is the least size the table asks of this
    // sheet.
    for (int f = 0; f < 4; f++) EXPECT_GE(p.opaque(32 * f, 48, 32, 32), 20) << "dust frame " << f;
}

TEST_F(Assets, TileSheetsCoverEveryValueTheStagesUse) {
    for (int set = 0; set < 3; set++) {
        Pic back = load_pic("image/map/map" + std::to_string(set) + "_1.bmp");
        Pic front = load_pic("image/map/map" + std::to_string(set) + "_2.bmp");
        ASSERT_TRUE(back.ok && front.ok);
        EXPECT_EQ(back.opaque(0, 0, 32, 32), 0) << "tile 0 must be empty";
        auto tile = [](const Pic& p, int v) {
            return p.opaque(32 * (v % 100), 32 * (v / 100), 32, 32);
        };
        for (int v = 100; v <= 219; v++) {
            if (v % 100 >= 20) continue;
            EXPECT_GE(tile(back, v), 400) << "solid tile " << v << " set " << set;
        }
        // Every scenery value the compiler accepts has art; the cells kept free have none.
        for (int base : {0, 300, 400, 500, 600})
            for (int k = base ? 0 : 1; k < 20; k++) {
                if (tile_value_valid(base + k))
                    EXPECT_GE(tile(back, base + k), 8) << "scenery " << base + k;
                else
                    EXPECT_EQ(tile(back, base + k), 0) << "free cell " << base + k;
            }
        for (int k = 1; k < 20; k++) EXPECT_GE(tile(front, k), 8) << "front decoration " << k;
        // Animated tiles: four steps on rows 7..10 that actually change.
        for (const Pic* p : {&back, &front}) {
            int moving = 0;
            for (int k = 0; k < 20; k++) {
                std::set<std::vector<uint8_t>> steps;
                for (int r = 7; r <= 10; r++) {
                    EXPECT_GE(p->opaque(32 * k, 32 * r, 32, 32), 4)
                        << "animated " << 700 + k << " step " << r - 7;
                    steps.insert(p->cell(32 * k, 32 * r, 32, 32));
                }
                moving += steps.size() > 1;
            }
            EXPECT_GE(moving, 18) << "set " << set;
        }
    }
}

TEST_F(Assets, ObjectSheetsCoverEveryKind) {
    // Object kinds use the same row * 100 + column code as tiles: 704 is column 4 of row 7.
    std::vector<int> kinds = {1, 2, 3, 4, 5, 6, 7, 701, 702, 703, 704};
    for (int k = 500; k <= 520; k++) kinds.push_back(k);
    for (int k = 600; k <= 630; k++) kinds.push_back(k);
    for (int set = 0; set < 3; set++) {
        Pic p = load_pic("image/map/item" + std::to_string(set) + ".bmp");
        ASSERT_TRUE(p.ok);
        for (int k : kinds)
            EXPECT_GE(p.opaque(32 * (k % 100), 32 * (k / 100), 32, 32), 60)
                << "kind " << k << " set " << set;
    }
}

TEST_F(Assets, SnackSheetsHaveOneDrawnRowPerKind) {
    struct SheetCase {
        const char* path;
        int size, kinds;
    };
    // Kind k starts at y = size * k, so row 0 is not examined. Kind 6 of the 48-pixel sheet covers
    // y 288..335, which matches the least height of 336 in the table.
    const SheetCase sheets[] = {
        {"image/enm/e32.bmp", 32, 10}, {"image/enm/e48.bmp", 48, 6}, {"image/enm/e64.bmp", 64, 4}};
    for (const SheetCase& s : sheets) {
        Pic p = load_pic(s.path);
        ASSERT_TRUE(p.ok);
        // The threshold grows with the cell, a fifth of its area in integer division: 204 pixels
        // for size 32, 460 for 48 and 819 for 64.
        for (int k = 1; k <= s.kinds; k++)
            EXPECT_GE(p.opaque(0, s.size * k, s.size, s.size), s.size * s.size / 5)
                << s.path << " kind " << k;
    }
    for (int b = 1; b <= 4; b++) {
        Pic p = load_pic("image/enm/boss" + std::to_string(b) + ".bmp");
        ASSERT_TRUE(p.ok);
        EXPECT_GE(p.opaque(0, 128, 128, 128), 128 * 128 / 5) << "boss " << b;
    }
}

TEST_F(Assets, FontDigitsAndLabelsFitBesideTheirNumbers) {
    Pic p = load_pic("image/sys/fonts2.bmp");
    ASSERT_TRUE(p.ok);
    std::set<std::vector<uint8_t>> digits;
    for (int d = 0; d < 10; d++) {
        EXPECT_GE(p.opaque(10 * d, 0, 10, 8), 10) << "digit " << d;
        digits.insert(p.cell(10 * d, 0, 10, 8));
    }
    // Ten different cells mean that no two digits look the same.
    EXPECT_EQ(digits.size(), 10u);
    // Each label must end before the digits that the status bars and the title draw after it
    // (the label strips are 100 wide and drawn whole, over or under neighbouring fields).
    struct LabelCase {
        int y, limit;
    };
    // A label at y 80 with limit 35 needs ink in columns 0..34 and none in 35..99. With limit 100
    // the second rectangle has no width, so just the ink check has an effect.
    const LabelCase labels[] = {{16, 45},   {24, 45},   {32, 60},  {40, 50},  {56, 58},
                                {64, 58},   {72, 40},   {80, 35},  {88, 100}, {96, 100},
                                {104, 100}, {112, 100}, {120, 40}, {128, 100}};
    for (const LabelCase& l : labels) {
        EXPECT_GE(p.opaque(0, l.y, l.limit, 8), 20) << "label at " << l.y << " is empty";
        EXPECT_EQ(p.opaque(l.limit, l.y, 100 - l.limit, 8), 0)
            << "label at " << l.y << " runs into its numbers";
    }
    // Time separators sit between the two-digit fields at 0, 30 and 60 of the strip.
    EXPECT_GT(p.opaque(20, 8, 10, 8), 0);
    EXPECT_GT(p.opaque(50, 8, 10, 8), 0);
    // The rest of the strip must be blank, or drawing it would put ink over the digits of the time
    // fields.
    EXPECT_EQ(p.opaque(0, 8, 20, 8) + p.opaque(30, 8, 20, 8) + p.opaque(60, 8, 40, 8), 0);
}

// The notice font: every cell is a solid plate (a line reads as one band over any picture), and
// each character a notice uses has a glyph of its own on it.
TEST_F(Assets, NoticeFontHasAGlyphForEveryCharacterOfTheNotices) {
    Pic p = load_pic("image/sys/notice.bmp");
    ASSERT_TRUE(p.ok);
    const int plate = p.at(0, 0);
    auto cell = [&](char ch) { return p.cell((ch - 32) % 16 * 6, (ch - 32) / 16 * 9, 6, 9); };
    const std::vector<uint8_t> space = cell(' ');
    EXPECT_EQ(std::count(space.begin(), space.end(), plate), 6 * 9) << "the space is all plate";
    EXPECT_NE(plate, 0) << "the plate is not black";
    std::set<std::vector<uint8_t>> seen;
    const std::string used = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:./-_()";
    for (char ch : used) {
        const std::vector<uint8_t> c = cell(ch);
        EXPECT_GE(6 * 9 - std::count(c.begin(), c.end(), plate), 5) << "'" << ch << "' is empty";
        EXPECT_EQ(std::count(c.begin(), c.end(), 0), 0) << "'" << ch << "' has see-through pixels";
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), used.size()) << "two characters share a glyph";
}

TEST_F(Assets, OverlaysLeavePlayAndCursorVisible) {
    // The clear area starts 6 pixels inside the screen on each side: 160 + 6 = 166, and 320 - 12 =
    // 308. The frame may therefore reach up to 6 pixels into the picture.
    Pic waku = load_pic("image/sys/waku.bmp");
    ASSERT_TRUE(waku.ok);
    // The screen is the overlay's rectangle (160, 120, 320, 240); its inside stays clear.
    EXPECT_EQ(waku.opaque(166, 126, 308, 228), 0);
    Pic menu = load_pic("image/sys/menu.bmp");
    ASSERT_TRUE(menu.ok);
    // The pause menu is drawn over the cursor at (96, 64 + 32 i).
    EXPECT_EQ(menu.opaque(96, 64, 32, 96), 0);
    // The entries to the right of the cursor column must have ink, so a blank menu does not pass.
    EXPECT_GT(menu.opaque(128, 64, 120, 96), 100);
    Pic iris = load_pic("image/bak/0.bmp");
    ASSERT_TRUE(iris.ok);
    EXPECT_EQ(iris.opaque(0, 0, 32, 32), 32 * 32) << "iris squares would be invisible";
    Pic input = load_pic("image/sys/input.bmp");
    ASSERT_TRUE(input.ok);
    std::set<std::vector<uint8_t>> pads;
    // The pads fill five cells of the top row but four of the second, which starts at x 64; the
    // cell at (0, 64) is left out.
    const int cells[9][2] = {{0, 0},   {64, 0},   {128, 0},  {192, 0}, {256, 0},
                             {64, 64}, {128, 64}, {192, 64}, {256, 64}};
    for (auto& c : cells) pads.insert(input.cell(c[0], c[1], 64, 64));
    EXPECT_EQ(pads.size(), 9u) << "every pressed direction needs its own pad picture";
    EXPECT_NE(input.cell(0, 128, 32, 32), input.cell(32, 128, 32, 32));
}

// The largest step between neighbouring samples in [first, last).
double largest_step(const std::vector<float>& s, size_t first, size_t last) {
    double m = 0;
    for (size_t i = first + 1; i < last; i++) m = std::max(m, double(std::fabs(s[i] - s[i - 1])));
    return m;
}

TEST_F(Assets, TunesLastAMinuteAndLoopWithoutASeam) {
    ASSERT_TRUE(audio_open) << Mix_GetError();
    for (const AssetCase& c : asset_table()) {
        if (c.kind != TUNE) continue;
        const std::string& path = c.path;
        SCOPED_TRACE(path);
        Mix_Music* m = Mix_LoadMUS((kGame + "/" + path).c_str());
        ASSERT_NE(m, nullptr) << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_OGG);
        Mix_FreeMusic(m);
        int rate = 0;
        std::vector<float> s = decode(path, &rate);
        ASSERT_GT(rate, 0);
        const size_t n = s.size();
        double seconds = double(n) / rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 90.0);
        // Across the loop point the wave moves as it does elsewhere: the jump from the last
        // sample to the first is no bigger than 19 in 20 of the tune's own steps, nor than any
        // step of the 10 ms on either side of it; so is the change of slope there.
        std::vector<float> steps(n - 1);
        for (size_t i = 1; i < n; i++) steps[i - 1] = std::fabs(s[i] - s[i - 1]);
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 95 / 100, steps.end());
        const double typical = steps[steps.size() * 95 / 100];
        const size_t near = size_t(rate / 100);
        const double around = std::max(largest_step(s, 0, near), largest_step(s, n - near, n));
        const double seam = std::fabs(s.front() - s.back());
        std::printf("%s: %.2f s, seam step %.4f, 95th-percentile step %.4f, largest near %.4f\n",
                    path.c_str(), seconds, seam, typical, around);
        EXPECT_LE(seam, typical) << "a step at the loop point";
        EXPECT_LE(seam, around) << "a step at the loop point";
        const double slope_change = std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]);
        double slope_around = 0;
        for (size_t i = 2; i < near; i++) {
            slope_around =
                std::max(slope_around, double(std::fabs(s[i] - 2 * s[i - 1] + s[i - 2])));
            slope_around = std::max(slope_around,
                                    double(std::fabs(s[n - i] - 2 * s[n - i - 1] + s[n - i - 2])));
        }
        EXPECT_LE(slope_change, slope_around) << "a kink at the loop point";
        // Not a shorter loop played over again to make up the length: halves, thirds and
        // quarters of the tune differ.
        for (size_t parts : {2, 3, 4}) {
            size_t p = n / parts;
            double diff = 0, energy = 0;
            for (size_t i = 0; i + p < n; i++) {
                diff += double(s[i] - s[i + p]) * (s[i] - s[i + p]);
                energy += double(s[i]) * s[i];
            }
            EXPECT_GT(diff, 0.25 * energy) << "the tune repeats itself every 1/" << parts;
        }
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f);
    }
}

TEST_F(Assets, EffectsLoadAreShortAndStartSoftly) {
    ASSERT_TRUE(audio_open) << Mix_GetError();
    for (const AssetCase& c : asset_table()) {
        if (c.kind != EFFECT) continue;
        const std::string& path = c.path;
        SCOPED_TRACE(path);
        Mix_Chunk* chunk = Mix_LoadWAV((kGame + "/" + path).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        Mix_FreeChunk(chunk);
        int rate = 0;
        std::vector<float> s = decode(path, &rate);
        ASSERT_GT(rate, 0);
        double seconds = double(s.size()) / rate;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, 0.6);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f * 0.4f / 0.97f) << "silent"; // effects peak at -8 dB
        EXPECT_LT(std::fabs(s.back()), 0.02f) << "ends on a click";
        // An attack of 2 ms or more from silence: nothing reaches a tenth of the peak in the
        // first 0.3 ms, nor half of it in the first millisecond.
        for (size_t i = 0; i < size_t(rate) / 1000 && i < s.size(); i++) {
            double limit = i < size_t(rate) * 3 / 10000 ? 0.1 : 0.5;
            ASSERT_LT(std::fabs(s[i]), limit * peak) << "starts on a click, sample " << i;
        }
        // No flat top: a square wave held at one level spends a third of its time or more at its
        // peak; a decaying blip a few hundredths of it.
        size_t top = 0;
        for (float v : s) top += std::fabs(v) >= 0.95f * peak;
        EXPECT_LT(double(top) / double(s.size()), 0.1) << "flat-topped";
    }
}

// ---- the generator itself ------------------------------------------------------------------

std::string make_temp_dir() {
    // An empty TMPDIR counts as unset and falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/assetgen_test_XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer. Copying
    // the string's range leaves out its terminator, which is added by hand.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* d = mkdtemp(buf.data());
    // Failure comes back as an empty string, which callers must check before they build paths from
    // it.
    return d ? std::string(d) : std::string();
}

// The parameter list is the one nftw demands. A nonzero return, here from a failed removal, stops
// the walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}
void remove_tree(const std::string& dir) {
    // FTW_DEPTH visits a directory after its contents, which is needed because remove deletes just
    // empty directories. FTW_PHYS does not follow symbolic links, so their targets stay untouched.
    nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// Runs the generator with a time bound; true when it exits 0.
bool run_generator(const std::string& out) {
    // timeout ends a hanging generator with a nonzero status, so a hang counts as a failed run.
    // Standard output is dropped, while error messages still reach the test log.
    std::string cmd = std::string("timeout 60 '") + ASSETGEN_PATH + "' '" + out + "' > /dev/null";
    return std::system(cmd.c_str()) == 0;
}

// Appends the files below root / rel to out, as paths relative to root. Callers start with an
// empty rel. Directories are entered but not listed, so an empty one leaves no trace in the
// result.
void list_files(const std::string& root, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // Following these two entries would make the recursion endless.
        if (n == "." || n == "..") continue;
        // At the top level no slash is put in front, so the result has the same form as the
        // table's paths.
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, r, out);
        else
            out->push_back(r);
    }
    closedir(d);
    // readdir gives no fixed order, so the lists must be sorted before two of them can be
    // compared. The outermost call sorts last and covers what the nested calls added.
    std::sort(out->begin(), out->end());
}

std::string read_all(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(Generator, TwoRunsGiveIdenticalBytesAndExactlyTheLoadedFiles) {
    std::string a = make_temp_dir(), b = make_temp_dir();
    ASSERT_FALSE(a.empty() || b.empty());
    ASSERT_TRUE(run_generator(a));
    ASSERT_TRUE(run_generator(b));
    std::vector<std::string> fa, fb;
    list_files(a, "", &fa);
    list_files(b, "", &fb);
    // Fatal, because the loop below opens the files of the second run under the names found in the
    // first.
    ASSERT_EQ(fa, fb);
    for (const std::string& f : fa)
        EXPECT_EQ(read_all(a + "/" + f), read_all(b + "/" + f)) << f << " differs";
    // The generator makes exactly the files the scenes load: nothing missing, nothing stray.
    std::vector<std::string> expected;
    for (const AssetCase& c : asset_table()) expected.push_back(c.path);
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted, and equality also counts duplicates, so a path entered twice in the
    // table fails here.
    EXPECT_EQ(fa, expected);
    // And the game directory of this build holds the same bytes.
    for (const std::string& f : fa)
        EXPECT_EQ(read_all(a + "/" + f), read_all(kGame + "/" + f)) << f;
    remove_tree(a);
    remove_tree(b);
}

TEST(Generator, NeverTouchesSavesReplaysOrConfig) {
    std::string d = make_temp_dir();
    ASSERT_FALSE(d.empty());
    // A player's files, present before a rebuild regenerates the content.
    const std::vector<std::pair<std::string, std::string>> player_files = {
        {"save/config", std::string(4096, '\x07')},
        {"save/work.sav", std::string(4096, '\x01')},
        {"replay/1/replay_data_3.dat", std::string(1000, '\x02')},
        {"config/config.fig", std::string(4096, '\x03')},
        {"image/extra_by_player.bmp", "keep me"},
    };
    // mkdir creates one level at a time, so /replay has to come before /replay/1.
    for (const char* dir : {"/save", "/replay", "/replay/1", "/config", "/image"})
        ASSERT_EQ(mkdir((d + dir).c_str(), 0755), 0);
    for (const auto& pf : player_files) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the generator starts.
        std::ofstream(d + "/" + pf.first, std::ios::binary) << pf.second;
    }
    ASSERT_TRUE(run_generator(d));
    // A deleted file reads as empty and fails like a changed one. The extra picture in image/
    // shows that the generator leaves unknown files in its own folders alone.
    for (const auto& pf : player_files)
        EXPECT_EQ(read_all(d + "/" + pf.first), pf.second) << pf.first;
    std::vector<std::string> all;
    list_files(d, "", &all);
    for (const std::string& f : all) {
        // rfind with position 0 tests for a prefix. The slash belongs to it, so a folder named
        // images/ would not match.
        bool ours = f.rfind("image/", 0) == 0 || f.rfind("sound/", 0) == 0;
        bool theirs = std::any_of(player_files.begin(), player_files.end(),
                                  [&](const auto& pf) { return pf.first == f; });
        EXPECT_TRUE(ours || theirs) << "written outside image/ and sound/: " << f;
    }
    remove_tree(d);
}

TEST(Generator, RefusesAMissingOutputArgument) {
    // Here a nonzero status is the pass, and error output is dropped along with standard output.
    std::string cmd = std::string("timeout 10 '") + ASSETGEN_PATH + "' > /dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

} // namespace
