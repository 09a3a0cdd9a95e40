// Readability of the generated art: every hazard and every sprite the rope catches stands out
// from every backdrop the game ships (and hazards also from the dark interior walls of each
// stage set), measured on the generated bitmaps.
#include "asset_files.h"
#include "stagec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using assets::load_pic;
using assets::Pic;

// A picture as luma per pixel, with the transparent key marked.
struct Luma {
    int w = 0, h = 0;
    std::vector<double> v;
    std::vector<uint8_t> opaque;
    double at(int x, int y) const { return v[size_t(y) * w + x]; }
    bool solid(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && opaque[size_t(y) * w + x];
    }
};

Luma luma_of(const Pic& p, int x0, int y0, int w, int h, bool keyed) {
    Luma l;
    l.w = w;
    l.h = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            l.v.push_back(p.luma(x0 + x, y0 + y));
            l.opaque.push_back(!keyed || p.at(x0 + x, y0 + y) != 0);
        }
    return l;
}

// What a sprite is drawn over: a screen-sized picture (a wall tile is repeated to fill one),
// with a one-pixel border repeated around it so that the ring outside a sprite at the screen
// edge can be read.
struct Ground {
    std::string name;
    int w = 322, h = 242;
    std::vector<double> v;
    double at(int x, int y) const { return v[size_t(y + 1) * size_t(w) + size_t(x + 1)]; }
};

Ground ground_of(const std::string& name, const Luma& l) {
    Ground g;
    g.name = name;
    for (int y = -1; y < 241; y++)
        for (int x = -1; x < 321; x++) g.v.push_back(l.at((x + l.w) % l.w, (y + l.h) % l.h));
    return g;
}

// A 32 x 32 sprite split for the measure: the pairs of a rim pixel (opaque, next to a
// transparent pixel or the cell edge) and the backdrop pixel beside it, and the inside (the
// other opaque pixels). Offsets are y * 34 + x in a frame with a 1-pixel margin.
struct Shape {
    std::vector<int> edge_in, edge_out, inside, cover;
    std::vector<double> edge_luma;
    double inside_luma = 0;
};

Shape shape_of(const Luma& s) {
    Shape sh;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto off = [](int x, int y) { return (y + 1) * 34 + (x + 1); };
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            if (!s.solid(x, y)) continue;
            sh.cover.push_back(off(x, y));
            bool edge = false;
            for (auto& k : d) {
                if (s.solid(x + k[0], y + k[1])) continue;
                edge = true;
                sh.edge_in.push_back(off(x, y));
                sh.edge_out.push_back(off(x + k[0], y + k[1]));
                sh.edge_luma.push_back(s.at(x, y));
            }
            if (!edge) {
                sh.inside.push_back(off(x, y));
                sh.inside_luma += s.at(x, y);
            }
        }
    if (!sh.inside.empty()) sh.inside_luma /= double(sh.inside.size());
    return sh;
}

// How far a sprite drawn at (bx, by) stands out. Two ways, the better counts: its outline, the
// mean luma step from each rim pixel to the backdrop beside it (a dark outline on a light sky),
// or its inside, mean luma against the median of the backdrop it covers (a bright body on a
// dark sky, where a dark outline vanishes; the median, so that a small bright moon or crystal
// behind the sprite does not count as its background).
double margin_at(const Shape& sh, const Ground& g, int bx, int by) {
    auto sample = [&](int o) { return g.at(bx + o % 34 - 1, by + o / 34 - 1); };
    double m = 0;
    if (!sh.edge_out.empty()) {
        double step = 0;
        for (size_t i = 0; i < sh.edge_out.size(); i++)
            step += std::fabs(sh.edge_luma[i] - sample(sh.edge_out[i]));
        m = step / double(sh.edge_out.size());
    }
    if (!sh.inside.empty()) {
        int histogram[256] = {};
        for (int o : sh.cover) histogram[std::clamp(int(sample(o)), 0, 255)]++;
        int seen = 0, median = 0;
        while (median < 255 && (seen += histogram[median]) * 2 < int(sh.cover.size())) median++;
        m = std::max(m, std::fabs(sh.inside_luma - median));
    }
    return m;
}

// The worst margin over a grid of positions covering the whole screen.
double worst_margin(const Shape& sh, const Ground& g, int step) {
    double worst = 1e9;
    for (int y = 0; y + 32 <= 240; y += step)
        for (int x = 0; x + 32 <= 320; x += step) worst = std::min(worst, margin_at(sh, g, x, y));
    return worst;
}

// Backdrops first..last, each whole.
std::vector<Ground> backdrops(int first = 1, int last = BACKDROP_LAST) {
    std::vector<Ground> out;
    for (int n = first; n <= last; n++) {
        std::string rel = "image/bak/" + std::to_string(n) + ".bmp";
        Pic p = load_pic(rel);
        EXPECT_TRUE(p.ok) << rel;
        if (p.ok)
            out.push_back(
                ground_of("backdrop " + std::to_string(n), luma_of(p, 0, 0, 320, 240, false)));
    }
    return out;
}

// The interior walls of a set (back-layer scenery 300..303, 400..403, 500..503): hazards stand
// in front of them in indoor rooms.
std::vector<Ground> walls(const Pic& back) {
    std::vector<Ground> out;
    for (int row = 3; row <= 5; row++)
        for (int k = 0; k < 4; k++)
            out.push_back(ground_of("wall " + std::to_string(row * 100 + k),
                                    luma_of(back, 32 * k, 32 * row, 32, 32, false)));
    return out;
}

// The shape of the keyed 32x32 cell that a tile or object code names in its sheet: column
// code % 100, row code / 100.
Shape code_shape(const Pic& sheet, int code) {
    return shape_of(luma_of(sheet, 32 * (code % 100), 32 * (code / 100), 32, 32, true));
}

struct SpriteCase {
    std::string name;
    Shape shape;
};

// Clear margins on the 0..255 luma scale; hazards, the most important to see after the player,
// need the larger one.
constexpr double kHazardMargin = 48;
constexpr double kHookMargin = 40;

void expect_margins(const std::vector<SpriteCase>& sprites, const std::vector<Ground>& grounds,
                    double need, int step, const char* what) {
    for (const SpriteCase& s : sprites) {
        double worst = 1e9;
        std::string where;
        for (const Ground& g : grounds) {
            double m = worst_margin(s.shape, g, step);
            if (m < worst) {
                worst = m;
                where = g.name;
            }
        }
        EXPECT_GE(worst, need) << what << " " << s.name << " is lost against " << where;
        std::printf("%s %-22s worst margin %5.1f (%s)\n", what, s.name.c_str(), worst,
                    where.c_str());
    }
}

TEST(Readability, HazardsStandOutFromEveryBackdropAndInteriorWall) {
    const int kinds[] = {1, 2, 3, 4, 703, 704};
    std::vector<Ground> sky = backdrops();
    ASSERT_EQ(sky.size(), size_t(BACKDROP_LAST));
    // A hazard drawn alike in several sets is measured against the backdrops once; against
    // each set's own walls always.
    std::set<std::vector<uint8_t>> seen;
    for (int set = 0; set < 3; set++) {
        Pic objects = load_pic("image/map/item" + std::to_string(set) + ".bmp");
        Pic back = load_pic("image/map/map" + std::to_string(set) + "_1.bmp");
        ASSERT_TRUE(objects.ok && back.ok);
        std::vector<SpriteCase> fresh, again;
        for (int k : kinds) {
            SpriteCase c{"set " + std::to_string(set) + " kind " + std::to_string(k),
                         code_shape(objects, k)};
            bool is_new = seen.insert(objects.cell(32 * (k % 100), 32 * (k / 100), 32, 32)).second;
            (is_new ? fresh : again).push_back(c);
        }
        std::vector<Ground> own = walls(back), grounds = sky;
        grounds.insert(grounds.end(), own.begin(), own.end());
        expect_margins(fresh, grounds, kHazardMargin, 8, "hazard");
        expect_margins(again, own, kHazardMargin, 8, "hazard");
    }
}

// Each chapter's ground against its own backdrops, and the hook blocks (which any chapter may
// use) against every backdrop of the set's chapters; the demonstration's against its one.
TEST(Readability, EverythingTheRopeCatchesStandsOutFromItsChaptersBackdrops) {
    for (int set = 0; set < 3; set++) {
        Pic objects = load_pic("image/map/item" + std::to_string(set) + ".bmp");
        Pic back = load_pic("image/map/map" + std::to_string(set) + "_1.bmp");
        ASSERT_TRUE(objects.ok && back.ok);
        std::string s = "set " + std::to_string(set);
        std::vector<Ground> every;
        std::set<const ChapterLook*> seen;
        for (int n = 1; n <= MAX_STAGE; n++) {
            const ChapterLook* look = chapter_look(set, n);
            ASSERT_NE(look, nullptr) << s << " stage " << n;
            if (!seen.insert(look).second) continue;
            std::vector<Ground> sky;
            for (int b : std::set<int>(look->backdrops, look->backdrops + FAMILY_TIMES))
                for (Ground& g : backdrops(b, b)) sky.push_back(g);
            every.insert(every.end(), sky.begin(), sky.end());
            int first = 0, count = 0;
            style_range(look->style, &first, &count);
            std::vector<SpriteCase> tiles;
            for (int v = first; v < first + count; v++)
                tiles.push_back({s + " tile " + std::to_string(v), code_shape(back, v)});
            expect_margins(tiles, sky, kHookMargin, 16, look->place);
        }
        std::vector<int> blocks;
        for (int k = 500; k <= 531; k++) blocks.push_back(k);
        for (int k = 600; k <= 620; k++) blocks.push_back(k);
        // Blocks repeat a few styles; each picture is measured once.
        std::set<std::vector<uint8_t>> measured;
        std::vector<SpriteCase> sprites;
        for (int k : blocks) {
            if (!measured.insert(objects.cell(32 * (k % 100), 32 * (k / 100), 32, 32)).second)
                continue;
            sprites.push_back({s + " block " + std::to_string(k), code_shape(objects, k)});
        }
        expect_margins(sprites, every, kHookMargin, 16, "hook");
    }
}

// The brass bolt head of the tile language, as palette entries: white, gold 13 over gold 11,
// gold 6 (entry 15 is white, the gold ramp starts at 48).
bool bolt_at(const Pic& p, int x, int y) {
    return p.at(x, y) == 15 && p.at(x + 1, y) == 48 + 13 && p.at(x, y + 1) == 48 + 11 &&
           p.at(x + 1, y + 1) == 48 + 6;
}

int bolts_in(const Pic& p, int cx, int cy) {
    int n = 0;
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 31; x++) n += bolt_at(p, 32 * cx + x, 32 * cy + y);
    return n;
}

// One look, one meaning: the bolts mark everything the rope catches and nothing else.
TEST(Readability, OnlyWhatTheRopeCatchesCarriesBolts) {
    for (int set = 0; set < 3; set++) {
        std::string s = std::to_string(set);
        Pic back = load_pic("image/map/map" + s + "_1.bmp");
        Pic front = load_pic("image/map/map" + s + "_2.bmp");
        Pic objects = load_pic("image/map/item" + s + ".bmp");
        ASSERT_TRUE(back.ok && front.ok && objects.ok);
        for (int row = 0; row < 11; row++)
            for (int c = 0; c < 20; c++) {
                int v = row * 100 + c;
                bool hook = (v >= 100 && v <= 118) || (v >= 200 && v <= 218);
                int n = bolts_in(back, c, row);
                if (hook)
                    EXPECT_EQ(n, 4) << "hook tile " << v << " set " << set;
                else
                    EXPECT_EQ(n, 0) << "back-layer cell " << v << " set " << set;
                EXPECT_EQ(bolts_in(front, c, row), 0) << "front-layer cell " << v;
            }
        for (int row = 0; row < 8; row++)
            for (int c = 0; c < 32; c++) {
                int k = row * 100 + c;
                bool hook =
                    (k >= 500 && k <= 531) || (k >= 600 && k <= 620) || k == 703 || k == 704;
                int n = bolts_in(objects, c, row);
                if (hook)
                    EXPECT_EQ(n, 4) << "object " << k << " set " << set;
                else
                    EXPECT_EQ(n, 0) << "object " << k << " set " << set;
            }
    }
}

// Every teaching sign (600..608, 614..619) is a board of its own whose post reaches the bottom
// of the cell, in every set, and so does the pillar base (7): they stand on the floor.
TEST(Readability, SignsAndPillarBasesStandOnTheCellBottom) {
    std::vector<int> values = {7};
    for (int v = 600; v <= 619; v++)
        if (tile_value_valid(v)) values.push_back(v);
    ASSERT_EQ(values.size(), 16u);
    for (int set = 0; set < 3; set++) {
        Pic back = load_pic("image/map/map" + std::to_string(set) + "_1.bmp");
        ASSERT_TRUE(back.ok);
        std::vector<std::vector<uint8_t>> seen;
        for (int v : values) {
            int x = 32 * (v % 100), y = 32 * (v / 100);
            EXPECT_GE(back.opaque(x, y + 31, 32, 1), 4) << v << " floats, set " << set;
            EXPECT_GE(back.opaque(x, y, 32, 32), 300) << v << " is not drawn, set " << set;
            if (v == 7) continue;
            std::vector<uint8_t> cell = back.cell(x, y, 32, 32);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), cell), 0) << v << " repeats a sign";
            seen.push_back(cell);
        }
    }
}

// ---- What signs and exit marks must not look like -------------------------------------------

// The hazards' colours: bright red, orange and gold, and white (palette entry 15; the ramps
// start at 16, sixteen shades each, red first).
bool hazard_colour(int e) {
    if (e == 15) return true;
    int ramp = (e - 16) / 16, shade = (e - 16) % 16;
    if (e < 16) return false;
    return (ramp == 0 && shade >= 8) || (ramp == 1 && shade >= 10) || (ramp == 2 && shade >= 11);
}

int hazard_pixels(const Pic& p, int cx, int cy) {
    int n = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) n += hazard_colour(p.at(32 * cx + x, 32 * cy + y));
    return n;
}

// Near white, as the shine of glass and the chevrons of rising air are drawn.
bool bright(const Pic& p, int x, int y) {
    return p.at(x, y) != 0 && p.luma(x, y) >= 230;
}

// The glass shine: a streak two pixels wide running six pixels from the bottom left to the top
// right.
bool shine_in(const Pic& p, int cx, int cy) {
    for (int y = 5; y < 32; y++)
        for (int x = 0; x + 6 < 32; x++) {
            int k = 0, X = 32 * cx + x, Y = 32 * cy + y;
            while (k < 6 && bright(p, X + k, Y - k) && bright(p, X + k + 1, Y - k)) k++;
            if (k == 6) return true;
        }
    return false;
}

// The updraft's chevron: an upward V of bright pixels, arms two pixels long, open below its tip.
bool chevron_in(const Pic& p, int cx, int cy) {
    for (int y = 0; y + 2 < 32; y++)
        for (int x = 2; x + 2 < 32; x++) {
            int X = 32 * cx + x, Y = 32 * cy + y;
            if (bright(p, X, Y) && bright(p, X - 1, Y + 1) && bright(p, X + 1, Y + 1) &&
                bright(p, X - 2, Y + 2) && bright(p, X + 2, Y + 2) && !bright(p, X, Y + 2))
                return true;
        }
    return false;
}

// Signs and exit marks are scenery: nothing of them may be read as a thing of play. First the
// measures are shown to find what they look for: the bolts on a hook tile, the shine on glass,
// the chevrons on rising air, the colours on every hazard.
TEST(Readability, SignsAndExitMarksUseNothingOfTheThingsOfPlay) {
    std::vector<int> cells = {9, 10, 11};
    for (int v = 600; v <= 619; v++)
        if (tile_value_valid(v)) cells.push_back(v);
    for (int v = 514; v <= 519; v++) cells.push_back(v);
    for (int set = 0; set < 3; set++) {
        std::string s = std::to_string(set);
        Pic back = load_pic("image/map/map" + s + "_1.bmp");
        Pic front = load_pic("image/map/map" + s + "_2.bmp");
        Pic objects = load_pic("image/map/item" + s + ".bmp");
        ASSERT_TRUE(back.ok && front.ok && objects.ok);
        EXPECT_EQ(bolts_in(back, 0, 1), 4);
        EXPECT_TRUE(shine_in(back, 19, 1) && shine_in(back, 19, 2)) << "set " << set;
        EXPECT_TRUE(shine_in(objects, 7, 0)) << "set " << set; // the frosted glass block
        EXPECT_TRUE(chevron_in(back, 18, 3) && chevron_in(back, 19, 4)) << "set " << set;
        for (int k = 1; k <= 4; k++) EXPECT_GE(hazard_pixels(objects, k, 0), 40) << "hazard " << k;
        for (int v : cells) {
            int cx = v % 100, cy = v / 100;
            EXPECT_EQ(bolts_in(back, cx, cy), 0) << v << " set " << set;
            EXPECT_FALSE(shine_in(back, cx, cy)) << v << " shines like glass, set " << set;
            EXPECT_FALSE(chevron_in(back, cx, cy)) << v << " has a chevron, set " << set;
            EXPECT_EQ(hazard_pixels(back, cx, cy), 0) << v << " in hazard colours, set " << set;
        }
        // The arrow signs of the front layer (14, 15, 16) too.
        for (int k = 14; k <= 16; k++) EXPECT_EQ(hazard_pixels(front, k, 0), 0) << "front " << k;
    }
}

// Each exit mark is drawn, different from the others, and away from the cell's bottom rows
// there is backdrop between its pieces (it marks a way through, not a wall).
TEST(Readability, ExitMarksAreDrawnAndSeeThrough) {
    for (int set = 0; set < 3; set++) {
        Pic back = load_pic("image/map/map" + std::to_string(set) + "_1.bmp");
        ASSERT_TRUE(back.ok);
        std::set<std::vector<uint8_t>> seen;
        for (int v = 514; v <= 519; v++) {
            int x = 32 * (v % 100), y = 32 * (v / 100);
            int drawn = back.opaque(x, y, 32, 32);
            EXPECT_GE(drawn, 200) << v;
            EXPECT_LE(drawn, 32 * 32 * 3 / 4) << v << " hides the backdrop";
            EXPECT_TRUE(seen.insert(back.cell(x, y, 32, 32)).second) << v << " repeats a mark";
        }
    }
}

} // namespace
