// The chapters' backdrops: ten places, each at three times of day (backdrops 9..38).
#include "palette.h"
#include "ui_common.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

uint32_t hash_p(int x, int y, int seed) {
    uint32_t h =
        uint32_t(x) * 2246822519u ^ uint32_t(y) * 3266489917u ^ uint32_t(seed) * 668265263u;
    h ^= h >> 15;
    h *= 2654435761u;
    return h ^ (h >> 13);
}

// ---- painting helpers -----------------------------------------------------------------------

struct Stop {
    int y;
    int ramp;
    float shade;
};

// A vertical gradient through stops (top first): within one ramp the shade is dithered, between
// two ramps the two colours are mixed by the ordered dither.
void gradient(Canvas& c, const std::vector<Stop>& st) {
    for (int y = 0; y < c.h; y++) {
        size_t k = 0;
        while (k + 2 < st.size() && y >= st[k + 1].y) k++;
        const Stop& a = st[k];
        const Stop& b = st[k + 1 < st.size() ? k + 1 : k];
        float t = b.y > a.y ? float(y - a.y) / float(b.y - a.y) : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        for (int x = 0; x < c.w; x++) {
            uint8_t v;
            if (a.ramp == b.ramp) {
                float s = a.shade + (b.shade - a.shade) * t;
                int si = int(s);
                v = col(a.ramp, si + (dither(x, y, s - si) ? 1 : 0));
            } else {
                v = dither(x, y, t) ? col(b.ramp, int(b.shade)) : col(a.ramp, int(a.shade));
            }
            pset(c, x, y, v);
        }
    }
}

// A smooth profile: a sum of sines, seeded.
float wave(float x, int seed, float f) {
    return 0.55f * std::sin(x * f + seed) + 0.3f * std::sin(x * f * 2.3f + seed * 1.7f) +
           0.15f * std::sin(x * f * 5.1f + seed * 0.3f);
}

// Everything below base - amp * wave is filled, with a lit rim on its top pixel.
void ridge(Canvas& c, float base, float amp, float f, int seed, uint8_t fill, uint8_t rim) {
    for (int x = 0; x < c.w; x++) {
        int top = int(base - amp * wave(float(x), seed, f));
        for (int y = top < 0 ? 0 : top; y < c.h; y++) pset(c, x, y, y == top ? rim : fill);
    }
}

// Sharp peaks: a sum of triangles; the faces rising to the right are lit, snow above snow_y.
void peaks(Canvas& c, float base, float height, int seed, int ramp, int shade, int snow_ramp,
           int snow_shade, float snow_depth) {
    std::vector<float> top(size_t(c.w) + 1);
    for (int x = 0; x <= c.w; x++) {
        float h = 0;
        for (int k = 0; k < 3; k++) {
            float period = 190.0f / (k + 1);
            float px = std::fmod(x + seed * 41.0f * (k + 1), period) / period;
            h += (1 - std::fabs(px * 2 - 1)) * height / (k + 1.2f);
        }
        top[size_t(x)] = base - h;
    }
    for (int x = 0; x < c.w; x++) {
        bool lit = top[size_t(x) + 1] < top[size_t(x)];
        int t = int(top[size_t(x)]);
        for (int y = t < 0 ? 0 : t; y < c.h; y++) {
            bool snow = snow_depth > 0 && y < t + snow_depth + 6 * wave(float(x), seed, 0.2f);
            int s = (snow ? snow_shade : shade) + (lit ? 1 : -1);
            pset(c, x, y, col(snow ? snow_ramp : ramp, s));
        }
    }
}

void disc(Canvas& c, float x, float y, float r, uint8_t v) {
    fill_circle(c, x, y, r, v);
}

// A halo of light round a sun or moon: dithered rings fading out.
void halo(Canvas& c, float cx, float cy, float r0, float r1, uint8_t v) {
    for (int y = int(cy - r1); y <= int(cy + r1); y++)
        for (int x = int(cx - r1); x <= int(cx + r1); x++) {
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            if (d < r0 || d > r1) continue;
            if (dither(x, y, 0.5f * (1 - (d - r0) / (r1 - r0)))) pset(c, x, y, v);
        }
}

void star_field(Canvas& c, int count, int seed, int y1) {
    for (int k = 0; k < count; k++) {
        uint32_t r = hash_p(k, 1, seed);
        int x = int(r % uint32_t(c.w)), y = int((r >> 9) % uint32_t(y1));
        int b = int((r >> 20) % 4);
        pset(c, x, y, b == 0 ? grey(14) : col(R_SKY, 11 + b));
        if (b == 0 && (r >> 24) % 4 == 0) {
            pset(c, x - 1, y, col(R_SKY, 10));
            pset(c, x + 1, y, col(R_SKY, 10));
        }
    }
}

// A cloud of round puffs, its flat base at y, lit on top.
void puff_cloud(Canvas& c, float x, float y, float w, int ramp, int shade) {
    for (int k = 0; k < 5; k++) {
        float cx = x + (k - 2) * w * 0.2f, r = w * (0.2f - std::fabs(k - 2.0f) * 0.035f);
        fill_ellipse(c, cx, y - r * 0.35f, r, r * 0.75f, col(ramp, shade));
    }
    fill_ellipse(c, x, y, w * 0.5f, w * 0.1f, col(ramp, shade));
    for (int k = 0; k < 4; k++) {
        float cx = x + (k - 1.5f) * w * 0.2f - w * 0.03f, r = w * 0.11f;
        fill_ellipse(c, cx, y - r * 1.2f, r, r * 0.55f, col(ramp, shade + 1));
    }
}

// A round-crowned tree, as a silhouette standing on base.
void round_tree(Canvas& c, float x, float base, float h, uint8_t trunk, uint8_t crown) {
    fill_rect(c, int(x - 1), int(base - h * 0.45f), 3, int(h * 0.45f) + 1, trunk);
    fill_ellipse(c, x, base - h * 0.65f, h * 0.3f, h * 0.3f, crown);
}

// A bramble rim: thorny curls along a line, as a silhouette.
void bramble(Canvas& c, float x0, float x1, float y, int seed, uint8_t v) {
    for (float x = x0; x < x1; x += 1.0f) {
        float h = 4 + 3 * wave(x, seed, 0.3f);
        for (int k = 0; k < int(h); k++) pset(c, int(x), int(y) - k, v);
        if (hash_p(int(x), 3, seed) % 5 == 0) {
            pset(c, int(x) + 1, int(y - h) - 1, v);
            pset(c, int(x) + 2, int(y - h) - 2, v);
        }
    }
}

// A sea to the bottom of the picture from the horizon, with a streak of light under (sx).
void sea(Canvas& c, int horizon, int ramp, int shade, float sx, int glint_ramp, int glint) {
    for (int y = horizon; y < c.h; y++) {
        float t = float(y - horizon) / float(c.h - horizon);
        for (int x = 0; x < c.w; x++) {
            int s = shade - int(t * 2);
            uint8_t v = col(ramp, s);
            float spread = 6 + t * 40;
            bool streak = std::fabs(x - sx) < spread && (y + int(hash_p(x / 4, y, 3) % 3)) % 3 == 0;
            if (streak && dither(x, y, 0.7f - std::fabs(x - sx) / spread * 0.7f))
                v = col(glint_ramp, glint);
            else if ((x * 7 + y * 13) % 29 == 0)
                v = col(ramp, s + 2);
            pset(c, x, y, v);
        }
    }
}

// ---- the places ------------------------------------------------------------------------------

// The meadow: rolling hills under an open sky; morning, afternoon, sunset.
void meadow(Canvas& c, int t) {
    if (t == 0) {
        gradient(c, {{0, R_SKY, 11}, {120, R_SKY, 13.5f}, {175, R_SAND, 13}});
        halo(c, 70, 120, 10, 36, col(R_SAND, 14));
        disc(c, 70, 120, 11, col(R_SAND, 15));
    } else if (t == 1) {
        gradient(c, {{0, R_SKY, 8}, {175, R_SKY, 13}});
        disc(c, 250, 40, 10, col(R_SAND, 15));
    } else {
        gradient(c, {{0, R_BLUE, 6}, {70, R_PINK, 9}, {140, R_ORANGE, 11}, {175, R_GOLD, 13}});
        halo(c, 200, 160, 18, 48, col(R_GOLD, 13));
        disc(c, 200, 160, 19, col(R_GOLD, 14));
    }
    int cloud_ramp = t == 2 ? R_PINK : R_SKY, cloud_shade = t == 2 ? 11 : 14;
    puff_cloud(c, 60, 55, 70, cloud_ramp, cloud_shade);
    puff_cloud(c, 230, 85, 90, cloud_ramp, cloud_shade);
    if (t != 2) puff_cloud(c, 150, 30, 40, cloud_ramp, cloud_shade - 1);
    int far = t == 2 ? R_VIOLET : R_TEAL;
    ridge(c, 168, 12, 0.013f, 2, col(far, t == 2 ? 5 : 8), col(far, t == 2 ? 7 : 10));
    int g = t == 2 ? 4 : t == 0 ? 8 : 7;
    ridge(c, 188, 14, 0.02f, 1, col(R_GREEN, g), col(R_GREEN, g + 2));
    for (int k = 0; k < 3; k++)
        round_tree(c, 40 + k * 115.0f, 182 - 12 * wave(40 + k * 115.0f, 1, 0.02f) + 6, 24,
                   col(R_WOOD, t == 2 ? 2 : 4), col(R_GREEN, g - 2));
    ridge(c, 214, 9, 0.035f, 4, col(R_GREEN, g - 2), col(R_GREEN, g));
}

// The forest: trunks in layers under the canopy; morning haze, dusk glow, night with fireflies.
void forest(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_GREEN, 4}, {120, R_GREEN, 8}, {240, R_GREEN, 6}});
    else if (t == 1)
        gradient(c, {{0, R_RED, 2}, {110, R_ORANGE, 4}, {200, R_ORANGE, 3}, {240, R_RED, 1}});
    else
        gradient(c, {{0, R_BLUE, 1}, {140, R_BLUE, 3}, {240, R_BLUE, 2}});
    const int trunk_ramp[3] = {R_GREEN, R_RED, R_BLUE};
    const int far_shade[3] = {5, 2, 3}, near_shade[3] = {2, 1, 1};
    // Far trunks, pale with distance, then the near ones.
    for (int layer = 0; layer < 2; layer++) {
        uint8_t v = col(trunk_ramp[t], layer ? near_shade[t] : far_shade[t]);
        for (int k = 0; k < 8; k++) {
            uint32_t r = hash_p(k, layer, 12 + t);
            int x = int(k * 44 + r % 24) - 10, w = layer ? 12 + int(r % 6) : 6 + int(r % 4);
            fill_rect(c, x, 0, w, 240, v);
            if (layer) vline(c, x + 2, 0, 239, col(trunk_ramp[t], near_shade[t] + 1));
        }
    }
    // The canopy, lumpy along its lower edge.
    uint8_t leaf = col(t == 0 ? R_GREEN : t == 1 ? R_GREEN : R_BLUE, t == 0 ? 4 : t == 1 ? 2 : 1);
    for (int x = 0; x < 320; x++) {
        int d = 26 + int(10 * wave(float(x), 5, 0.05f)) + int(hash_p(x / 6, 2, 4) % 6);
        vline(c, x, 0, d, leaf);
    }
    if (t == 0) { // shafts of morning light
        for (int y = 30; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if ((x + y / 2) % 90 < 16 && dither(x, y, 0.22f)) pset(c, x, y, col(R_LIME, 10));
    }
    if (t == 2) { // fireflies
        for (int k = 0; k < 40; k++) {
            uint32_t r = hash_p(k, 8, 14);
            pset(c, int(r % 320), 60 + int((r >> 9) % 170), col(R_LIME, 12 + int((r >> 20) % 3)));
        }
    }
    // Ferns along the floor.
    ridge(c, 226, 5, 0.09f, 7, col(trunk_ramp[t], near_shade[t]), col(R_GREEN, t == 2 ? 3 : 6));
}

// The frost peaks: sharp snowy mountains; day, pink dusk, a night of northern lights.
void frost(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_CYAN, 9}, {160, R_SKY, 14}});
    else if (t == 1)
        gradient(c, {{0, R_VIOLET, 5}, {100, R_PINK, 9}, {170, R_ORANGE, 12}});
    else
        gradient(c, {{0, R_BLUE, 1}, {170, R_BLUE, 4}});
    if (t == 2) {
        star_field(c, 120, 17, 160);
        // Northern lights: two curtains of green and teal light.
        for (int band = 0; band < 2; band++)
            for (int x = 0; x < 320; x++) {
                float mid = 55 + band * 30 + 18 * std::sin(x * 0.02f + band * 2.0f);
                for (int y = int(mid) - 22; y < int(mid) + 6; y++) {
                    float a = 1 - std::fabs(y - mid + 8) / 16.0f;
                    if (a > 0 && dither(x, y, a * 0.5f))
                        pset(c, x, y, col(band ? R_TEAL : R_GREEN, 4 + (y > mid ? 1 : 0)));
                }
            }
    }
    int rock = t == 2 ? R_BLUE : R_STONE, snow = t == 1 ? R_PINK : t == 2 ? R_BLUE : R_SKY;
    // By time of day: the shades of the far and near rock and of their snow.
    const int far_rock[3] = {7, 7, 3}, near_rock[3] = {6, 6, 2};
    const int far_snow[3] = {14, 12, 6}, near_snow[3] = {13, 11, 5};
    peaks(c, 175, 110, 3, rock, far_rock[t], snow, far_snow[t], 26);
    peaks(c, 205, 70, 8, rock, near_rock[t], snow, near_snow[t], 18);

    ridge(c, 222, 6, 0.03f, 2, col(R_SKY, t == 2 ? 3 : 12), col(R_SKY, t == 2 ? 5 : 14));
}

// The quarry works: terraced rock, headframes and a crane; day, evening, night with lamps.
void quarry(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_SKY, 9}, {150, R_SKY, 13}});
    else if (t == 1)
        gradient(c, {{0, R_BLUE, 5}, {90, R_ORANGE, 9}, {150, R_GOLD, 12}});
    else
        gradient(c, {{0, R_BLUE, 1}, {150, R_BLUE, 3}});
    if (t == 2) star_field(c, 70, 19, 110);
    const int rock = t == 2 ? R_STONE : R_SAND;
    const int light = t == 0 ? 10 : t == 1 ? 7 : 3;
    // Benches cut into the rock: a lit top, a face with the seams of the cut blocks, each bench
    // lower and nearer than the one behind it.
    for (int k = 0; k < 4; k++) {
        int y = 122 + k * 28, shift = (k * 37) % 60;
        for (int x = 0; x < 320; x++) {
            int top = y - (((x + shift) / 70) % 2) * 7;
            for (int yy = top; yy < 240; yy++) {
                int s = light - k;
                if (yy < top + 2)
                    s += 3;
                else if ((x + shift) % 70 == 0 || (x + shift + yy / 10 * 23) % 35 == 0)
                    s -= 2;
                else if ((yy - top) % 10 == 9)
                    s -= 1;
                pset(c, x, yy, col(rock, s));
            }
        }
    }
    // Headframes and a crane, dark against the sky.
    const uint8_t frame = t == 0 ? col(R_WOOD, 4) : col(R_WOOD, 2);
    for (int k = 0; k < 2; k++) {
        int x = 50 + k * 190, base = 122 - k * 7, h = 72 - k * 12;
        for (int side = 0; side < 2; side++) {
            thick_line(c, x + side * 26, base, x + 9 + side * 8, base - h, 1.0f, frame);
        }
        for (int y = base - h + 10; y < base; y += 12) line(c, x + 2, y + 10, x + 24, y, frame);
        fill_circle(c, x + 13, base - h, 7, frame);
        fill_circle(c, x + 13, base - h, 4, t == 0 ? col(R_SKY, 11) : col(R_BLUE, 3));
        if (t == 2) fill_circle(c, x + 13, base - h + 14, 2, col(R_GOLD, 11));
    }
    thick_line(c, 160, 110, 160, 36, 1.2f, frame);
    thick_line(c, 160, 38, 226, 46, 1.0f, frame);
    line(c, 160, 56, 226, 46, frame);
    vline(c, 220, 47, 84, col(R_STONE, t == 2 ? 4 : 6));
    fill_rect(c, 214, 84, 13, 9, t == 2 ? col(R_STONE, 3) : col(R_SAND, 5));
    if (t == 2)
        for (int k = 0; k < 9; k++) {
            uint32_t r = hash_p(k, 2, 20);
            disc(c, float(r % 320), 130 + float((r >> 9) % 90), 1.5f, col(R_GOLD, 10));
        }
}

// The summit: above a sea of clouds, far peaks through it; day, sunset, starry night.
void summit(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_BLUE, 6}, {150, R_SKY, 12}});
    else if (t == 1)
        gradient(c, {{0, R_BLUE, 4}, {70, R_ORANGE, 9}, {150, R_GOLD, 13}});
    else
        gradient(c, {{0, R_BLUE, 1}, {150, R_BLUE, 4}});
    if (t == 2) {
        star_field(c, 160, 23, 150);
        disc(c, 80, 50, 12, col(R_SAND, 14));
    } else if (t == 1) {
        halo(c, 240, 150, 16, 44, col(R_GOLD, 12));
        disc(c, 240, 150, 17, col(R_GOLD, 14));
    }
    // By time of day: the rock and its shade, the snow and its shade, the clouds and theirs.
    const int rock[3] = {R_STONE, R_STONE, R_BLUE}, rock_shade[3] = {7, 4, 2};
    const int snow[3] = {R_SKY, R_SAND, R_SKY}, snow_shade[3] = {13, 12, 4};
    const int cloud[3] = {R_SKY, R_SAND, R_BLUE}, cloud_shade[3] = {14, 13, 5};
    peaks(c, 160, 60, 5, rock[t], rock_shade[t], snow[t], snow_shade[t], 14);
    // The sea of clouds: rows of billows, lighter on top.
    const int cr = cloud[t], cs = cloud_shade[t];
    for (int row = 0; row < 4; row++) {
        float y = 168 + row * 20;
        for (int k = -1; k < 9; k++) {
            float x = k * 44 + (row % 2) * 22 + float(hash_p(k, row, 7) % 10);
            fill_ellipse(c, x, y, 30, 14, col(cr, cs - row));
            fill_ellipse(c, x - 6, y - 6, 16, 6, col(cr, cs - row + 1));
        }
    }
}

// The moon sea: a calm sea under the moon, islets on the horizon; dusk, night, deep night.
void moon_sea(Canvas& c, int t) {
    const int horizon = 160;
    if (t == 0)
        gradient(c, {{0, R_BLUE, 6}, {horizon, R_SKY, 10}});
    else if (t == 1)
        gradient(c, {{0, R_BLUE, 2}, {horizon, R_BLUE, 5}});
    else
        gradient(c, {{0, R_BLUE, 0}, {horizon, R_BLUE, 3}});
    // By time of day: the stars, where the moon stands, the sea's shade.
    const int star_count[3] = {20, 90, 180}, sea_shade[3] = {6, 4, 2};
    const float moon_x[3] = {230, 170, 90}, moon_y[3] = {128, 60, 40};
    star_field(c, star_count[t], 24 + t, horizon - 10);
    const float mx = moon_x[t], my = moon_y[t];
    halo(c, mx, my, 14, 40, col(R_SKY, t == 0 ? 12 : 7));
    disc(c, mx, my, 15, col(R_SAND, 14));
    disc(c, mx - 4, my - 3, 3, col(R_SAND, 12));
    sea(c, horizon, R_BLUE, sea_shade[t], mx, R_SAND, 13);
    for (int k = 0; k < 3; k++) {
        float x = 30 + k * 120.0f;
        fill_ellipse(c, x, horizon, 20 + k * 6.0f, 7, col(R_BLUE, t == 0 ? 3 : 1));
    }
}

// The dream sky: pastel waves of light and far islands; dawn pink, violet day, indigo night.
void dream(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_PINK, 11}, {120, R_GOLD, 13}, {240, R_PINK, 12}});
    else if (t == 1)
        gradient(c, {{0, R_VIOLET, 6}, {240, R_PINK, 10}});
    else
        gradient(c, {{0, R_BLUE, 2}, {240, R_VIOLET, 5}});
    if (t == 2) star_field(c, 110, 29, 240);
    const int wr = t == 2 ? R_TEAL : R_TEAL, ws = t == 0 ? 12 : t == 1 ? 10 : 8;
    for (int band = 0; band < 2; band++)
        for (int y = 10; y < 230; y++)
            for (int x = 0; x < 320; x++) {
                float mid = 60 + band * 90 + 22 * std::sin(x * 0.03f + band * 2) +
                            8 * std::sin(x * 0.08f + 1 + band);
                float d = std::fabs(y - mid);
                if (d < 9 && dither(x, y, 0.5f - d / 18)) pset(c, x, y, col(wr, ws));
            }
    // Far islands: small, flat, no lit rim, so that nobody takes them for ledges.
    for (int k = 0; k < 4; k++) {
        float x = 40 + k * 80, y = 120 + (k % 2) * 40.0f;
        int s = t == 0 ? 9 : t == 1 ? 5 : 3;
        fill_ellipse(c, x, y + 2, 13, 6, col(R_VIOLET, s));
        fill_ellipse(c, x - 3, y - 1, 6, 3, col(R_TEAL, s + 1));
        fill_ellipse(c, x + 4, y - 2, 4, 3, col(R_TEAL, s + 1));
    }
    puff_cloud(c, 250, 200, 90, R_PINK, t == 0 ? 14 : t == 1 ? 12 : 7);
    puff_cloud(c, 60, 215, 80, R_PINK, t == 0 ? 14 : t == 1 ? 12 : 7);
}

// The ice spire: a tower of crystal over a frozen lake; pale day, teal twilight, a night in
// which the crystal glows.
void ice_spire(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_CYAN, 10}, {170, R_CYAN, 14}});
    else if (t == 1)
        gradient(c, {{0, R_TEAL, 3}, {170, R_TEAL, 9}});
    else
        gradient(c, {{0, R_TEAL, 1}, {170, R_TEAL, 3}});
    if (t != 0) star_field(c, t == 1 ? 40 : 120, 30 + t, 140);
    // Crystal hills, then the spire.
    peaks(c, 182, 55, 11, R_CYAN, t == 0 ? 10 : t == 1 ? 6 : 3, R_CYAN, t == 0 ? 13 : 8, 0);
    const int cx = 200;
    for (int y = 20; y < 190; y++) {
        float w = 4 + (y - 20) * 0.09f;
        for (int x = int(cx - w); x <= int(cx + w); x++) {
            int s = x < cx - w / 3 ? 12 : x < cx + w / 3 ? 9 : 6;
            if (t == 1) s -= 2;
            if (t == 2) s = x < cx ? 10 : 7; // glowing
            pset(c, x, y, col(R_CYAN, s));
        }
    }
    if (t == 2) halo(c, cx, 100, 10, 46, col(R_CYAN, 7));
    for (int k = 0; k < 2; k++) {
        int x = cx - 34 + k * 68;
        for (int y = 120; y < 190; y++) {
            float w = 2 + (y - 120) * 0.07f;
            hline(c, int(x - w), int(x + w), y, col(R_CYAN, t == 0 ? 11 : t == 1 ? 6 : 5));
        }
    }
    // The frozen lake.
    for (int y = 190; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            int s = (t == 0 ? 12 : t == 1 ? 7 : 3) - (y - 190) / 20;
            pset(c, x, y, (x + 3 * y) % 37 == 0 ? col(R_CYAN, s + 2) : col(R_CYAN, s));
        }
}

// The sunset aqueduct: a line of arches across the hills; golden afternoon, red sunset, ember
// dusk.
void aqueduct(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_SKY, 9}, {90, R_GOLD, 12}, {170, R_ORANGE, 12}});
    else if (t == 1)
        gradient(c, {{0, R_RED, 5}, {100, R_ORANGE, 10}, {170, R_GOLD, 12}});
    else
        gradient(c, {{0, R_VIOLET, 2}, {100, R_RED, 4}, {170, R_ORANGE, 6}});
    // By time of day: the sun's height, the hills' shades, the stone of the arches.
    const float sun_y[3] = {60, 150, 175};
    const int far_hill[3] = {6, 4, 2}, near_hill[3] = {4, 3, 1};
    const uint8_t stones[3] = {col(R_SAND, 8), col(R_WOOD, 4), col(R_RED, 2)};
    const uint8_t lits[3] = {col(R_SAND, 11), col(R_ORANGE, 7), col(R_RED, 4)};
    halo(c, 90, sun_y[t], 16, 46, col(R_GOLD, t == 2 ? 8 : 13));
    disc(c, 90, sun_y[t], 17, col(R_GOLD, t == 2 ? 10 : 14));
    ridge(c, 176, 14, 0.015f, 3, col(R_ORANGE, far_hill[t]), col(R_ORANGE, far_hill[t] + 2));
    // The aqueduct: a deck on a row of arches.
    const uint8_t stone = stones[t], lit = lits[t];
    fill_rect(c, 0, 112, 320, 12, stone);
    hline(c, 0, 319, 112, lit);
    for (int k = 0; k < 7; k++) {
        int x = k * 52 - 6;
        fill_rect(c, x, 124, 12, 80, stone);
        vline(c, x, 124, 203, lit);
        for (int y = 124; y < 146; y++) {
            float d = std::sqrt(std::max(0.0f, 400.0f - (y - 146.0f) * (y - 146.0f) * 0.8f));
            hline(c, x + 12, x + 12 + int(20 - d), y, stone);
            hline(c, x + 52 - int(20 - d), x + 52, y, stone);
        }
    }
    ridge(c, 210, 8, 0.03f, 6, col(R_ORANGE, near_hill[t]), col(R_ORANGE, near_hill[t] + 2));
}

// The thorn gorge: cliffs of layered red rock on both sides, brambles on their rims;
// morning, the blue hour, night.
void gorge(Canvas& c, int t) {
    if (t == 0)
        gradient(c, {{0, R_SAND, 12}, {140, R_SAND, 14}});
    else if (t == 1)
        gradient(c, {{0, R_BLUE, 5}, {140, R_SKY, 10}});
    else
        gradient(c, {{0, R_BLUE, 1}, {140, R_BLUE, 3}});
    if (t == 2) star_field(c, 60, 38, 110);
    const int rock = t == 2 ? R_VIOLET : R_WOOD;
    const int far = t == 0 ? 9 : t == 1 ? 6 : 3;
    // The far end of the gorge, then the two cliffs: straight strata, a ragged face.
    ridge(c, 150, 22, 0.018f, 9, col(rock, far), col(rock, far + 2));
    for (int side = 0; side < 2; side++) {
        int top = side ? 44 : 30;
        for (int y = top; y < 240; y++) {
            float edge = 78 + 14 * wave(float(y / 6), side * 5 + 2, 0.35f) + (y - top) * 0.12f;
            for (int x = 0; x < int(edge); x++) {
                int px = side ? 319 - x : x;
                int layer = (y + x / 9) / 11;
                int s = far - 3 + layer % 2 - (hash_p(x / 3, y / 2, 5) % 7 == 0);
                if (x >= int(edge) - 2) s = far; // the lit face
                pset(c, px, y, col(rock, s));
            }
        }
        const uint8_t thorn = col(t == 2 ? R_BLUE : R_RED, t == 0 ? 3 : 1);
        bramble(c, side ? 210.0f : 0.0f, side ? 320.0f : 112.0f, float(top), side + 1, thorn);
    }
    bramble(c, 100, 220, 128 + 0.0f, 4, col(rock, far - 2));
}

void (*const kPlaces[10])(Canvas&, int) = {meadow,   forest, frost,     quarry,   summit,
                                           moon_sea, dream,  ice_spire, aqueduct, gorge};

} // namespace

void draw_place(Canvas& c, int n) {
    int k = n - 9;
    if (k < 0 || k >= 3 * 10) k = 0;
    kPlaces[k / 3](c, k % 3);
}
