// Pictures of the stage documents: an RGB canvas with a small font, the plot of frames and
// effort per stage, and the contact sheet of rooms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "png_out.h"
#include "stagestats.h"

namespace {

// 5 x 7 glyphs, one byte a row, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    // Rows run from top to bottom, and rgb_text reads just the low five bits of a row.
    uint8_t rows[7];
};
// Searched from the start by glyph, so the order is free and a new character needs only its own
// line. The space has no entry and comes out as a gap.
const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

const Glyph* glyph(char c) {
    // The font has capitals only, so small letters borrow their shapes.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr; // drawn as a blank
}

// The drawing functions here write their pixels through this one. Points outside the picture are
// dropped, which lets callers draw across an edge.
void put(RgbImage* im, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= im->w || y >= im->h) return;
    // Widened to size_t before multiplying, so a large picture does not overflow int. In a picture
    // 10 pixels wide, (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
    uint8_t* p = &im->px[(size_t(y) * im->w + x) * 3];
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
}

// The smallest of 1, 2 and 5 times a power of ten that is at least v.
int32_t round_up(int32_t v) {
    // Tries 1, 2, 5, 10, 20, 50 and so on, so 1300 gives 2000, and 1 or less gives 1. The steps
    // are 64-bit so that the products can pass v without wrapping.
    int64_t step = 1;
    for (;;) {
        for (int64_t m : {1, 2, 5})
            if (step * m >= v) return int32_t(step * m);
        step *= 10;
    }
}

const uint32_t kPaper = 0xFFFFFF, kInk = 0x303030, kGrid = 0xE0E0E0, kBar = PLOT_FRAMES_COLOUR,
               kBarFailed = PLOT_NOT_CLEARED_COLOUR, kEffort = PLOT_EFFORT_COLOUR,
               kEffortOpen = PLOT_EFFORT_OPEN_COLOUR, kChapter = 0xA0A0A0;

// The effort axis is logarithmic, 100 to 100,000 states: the rooms of a chapter lie within a
// few times of each other, the hardest of the hidden set a hundred times above the first room.
enum { EFFORT_AXIS_LOW = 100, EFFORT_AXIS_DECADES = 3 };

// Bar height in pixels for an effort, on the same scale as the ticks in plot_panel. At height 180
// a decade is 60 pixels: 1000 states give 60, and 2000 give 78 (60 * log10(20) = 78.06).
int effort_height(int32_t effort, int height) {
    // Keeps zero and negative values away from the logarithm. The lowest bar is one pixel, so a
    // measured effort still shows.
    if (effort <= EFFORT_AXIS_LOW) return 1;
    const double h = height * std::log10(double(effort) / EFFORT_AXIS_LOW) / EFFORT_AXIS_DECADES;
    return std::max(1, std::min(height, int(h + 0.5)));
}

// One set's panel: a bar of frames against the left axis and one of effort against the right
// for each stage, a line before each chapter's first stage and the chapter's number above it.
void plot_panel(RgbImage* im, int top, const std::string& title, int32_t set,
                const std::vector<StageFigures>& figures, int32_t frame_scale) {
    // A slot holds a 7-pixel frames bar at offset 2 and a 6-pixel effort bar at offset 9, which
    // leaves two pixels free at either side. With 50 stages the panel is 850 wide and ends at x
    // 920, leaving room for the effort labels in a 1000-pixel picture.
    const int left = 70, slot = 17, width = slot * MAX_STAGE, height = 180;
    // The 34 pixels above the bars hold the title and the chapter labels.
    const int base = top + 34 + height; // the zero line
    rgb_text(im, left, top, title, 2, kInk);
    // Frames in quarters of the scale, grid lines across; effort a tick a decade.
    for (int k = 0; k <= 4; k++) {
        int y = base - height * k / 4;
        rgb_fill(im, left, y, width, 1, k ? kGrid : kInk);
        // Whole-number division rounds the label down while the line stays at its quarter: a scale
        // of 50 is labelled 0, 12, 25, 37 and 50.
        std::string frames = std::to_string(frame_scale * k / 4);
        // Right-aligned to end 6 pixels before the axis; y - 3 centres the 7-pixel text on the
        // line.
        rgb_text(im, left - 6 - rgb_text_width(frames, 1), y - 3, frames, 1, kBar);
    }
    // Ticks at 100, 1000, 10000 and 100000 states stand 0, 60, 120 and 180 pixels above the base.
    // A change of the axis constants moves these and the bars together.
    for (int k = 0, states = EFFORT_AXIS_LOW; k <= EFFORT_AXIS_DECADES; k++, states *= 10) {
        int y = base - height * k / EFFORT_AXIS_DECADES;
        rgb_fill(im, left + width - 4, y, 4, 1, kEffort);
        rgb_text(im, left + width + 6, y - 3, std::to_string(states), 1, kEffort);
    }
    rgb_fill(im, left, base - height, 1, height + 1, kInk);
    rgb_fill(im, left + width, base - height, 1, height + 1, kInk);
    for (int32_t n = 1; n <= MAX_STAGE; n++) {
        // before stays 0 for stage 1, so the first stage counts as the start of a chapter and gets
        // its label.
        int32_t chapter = 0, before = 0;
        stage_chapter_entry(set, n, &chapter);
        if (n > 1) stage_chapter_entry(set, n - 1, &before);
        const int x = left + slot * (n - 1);
        // A set with a single chapter gets no marks. Stage 1 gets a label but no dashed line,
        // since the axis already stands there.
        if (chapter != before && stage_chapter_count(set) > 1) {
            if (n > 1)
                for (int y = base - height - 10; y < base; y += 4)
                    rgb_fill(im, x, y, 1, 2, kChapter);
            rgb_text(im, x + 3, base - height - 10, "CHAPTER " + std::to_string(chapter), 1,
                     kChapter);
        }
        // Numbers stages 1, 5, 10 and so on. This must come after the chapter mark, because a
        // chapter may begin at a stage that gets no number.
        if (n != 1 && n % 5) continue;
        std::string label = std::to_string(n);
        int cx = x + slot / 2;
        rgb_fill(im, cx, base, 1, 4, kInk);
        rgb_text(im, cx - rgb_text_width(label, 1) / 2, base + 7, label, 1, kInk);
    }
    // A second pass, so the bars lie over the grid and chapter lines. A stage without figures
    // leaves its slot empty.
    for (int32_t n = 1; n <= MAX_STAGE; n++) {
        const StageFigures* f = nullptr;
        for (const StageFigures& g : figures)
            if (g.set == set && g.n == n) f = &g;
        if (!f) continue;
        const int x = left + slot * (n - 1);
        // The product is 64-bit to avoid overflow, and the clamp keeps the bar inside the panel.
        // 1300 frames on a scale of 2000 give 180 * 1300 / 2000 = 117 pixels.
        const int bar = int(int64_t(height) * std::min(f->frames, frame_scale) / frame_scale);
        rgb_fill(im, x + 2, base - bar, 7, bar, f->cleared ? kBar : kBarFailed);
        if (!f->effort_measured) continue;
        const int eb = effort_height(f->effort, height);
        // When the beam found no clear, the height shows the states it tried, and the other colour
        // tells the two meanings apart.
        rgb_fill(im, x + 9, base - eb, 6, eb, f->effort_found ? kEffort : kEffortOpen);
    }
}

} // namespace

RgbImage rgb_new(int w, int h, uint32_t colour) {
    RgbImage im;
    // A negative size becomes 0, giving an empty picture instead of a huge allocation.
    im.w = std::max(w, 0);
    im.h = std::max(h, 0);
    im.px.resize(size_t(im.w) * im.h * 3);
    rgb_fill(&im, 0, 0, im.w, im.h, colour);
    return im;
}

void rgb_fill(RgbImage* im, int x, int y, int w, int h, uint32_t colour) {
    // Clipped before the loops, so a box far larger than the picture costs no more than the
    // visible part. A width or height of zero or less draws nothing.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, im->w), y1 = std::min(y + h, im->h);
    for (int yy = y0; yy < y1; yy++)
        for (int xx = x0; xx < x1; xx++) put(im, xx, yy, colour);
}

// Bresenham's line with both end points drawn; equal ends give one pixel. From (0, 0) to (3, 1) it
// draws (0, 0), (1, 0), (2, 1), (3, 1).
void rgb_line(RgbImage* im, int x0, int y0, int x1, int y1, uint32_t colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, e = dx + dy;
    for (;;) {
        put(im, x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        // Taken once before either step, because both tests must see the same error value; when
        // both pass, the line moves diagonally.
        int e2 = 2 * e;
        if (e2 >= dy) {
            e += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            e += dx;
            y0 += sy;
        }
    }
}

int rgb_text_width(const std::string& text, int scale) {
    // Glyphs are 5 wide with a gap of 1, and the gap after the last one is not counted: "50" at
    // scale 2 is 2 * 12 - 2 = 22 pixels.
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

int rgb_text(RgbImage* im, int x, int y, const std::string& text, int scale, uint32_t colour) {
    for (size_t i = 0; i < text.size(); i++) {
        const Glyph* g = glyph(text[i]);
        // The position comes from the index, so a character without a glyph still takes up its
        // place, matching rgb_text_width.
        if (!g) continue;
        int gx = x + int(i) * 6 * scale;
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 5; c++)
                if (g->rows[r] & (0x10 >> c))
                    rgb_fill(im, gx + c * scale, y + r * scale, scale, scale, colour);
    }
    return rgb_text_width(text, scale);
}

bool rgb_write_png(const RgbImage& im, const std::string& path) {
    // Through a temporary file, so a failed write never leaves half a picture in place.
    std::string tmp = path + ".tmp";
    if (!WriteRgbPng(im.w, im.h, im.px.data(), tmp)) {
        remove(tmp.c_str());
        return false;
    }
    // The temporary file lies beside the target, so the rename stays within one directory. Both
    // failure paths remove it.
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        remove(tmp.c_str());
        return false;
    }
    return true;
}

RgbImage stage_plot(const std::vector<StageFigures>& figures) {
    // Starts at 1 so that the scale, which plot_panel divides by, is not zero when there are no
    // figures.
    int32_t most = 1;
    for (const StageFigures& f : figures) most = std::max(most, f.frames);
    // One scale for both panels, so bars of the two sets can be compared by eye.
    const int32_t scale = round_up(most);
    RgbImage im = rgb_new(1000, 540, kPaper);
    rgb_text(&im, 70, 10, "FRAMES AND EFFORT PER STAGE", 2, kInk);
    rgb_fill(&im, 420, 12, 12, 10, kBar);
    rgb_text(&im, 438, 14, "FRAMES (LEFT)", 1, kInk);
    rgb_fill(&im, 530, 12, 12, 10, kBarFailed);
    rgb_text(&im, 548, 14, "NOT CLEARED", 1, kInk);
    rgb_fill(&im, 625, 12, 12, 10, kEffort);
    rgb_text(&im, 643, 14, "EFFORT, STATES (RIGHT)", 1, kInk);
    rgb_fill(&im, 790, 12, 12, 10, kEffortOpen);
    rgb_text(&im, 808, 14, "NO CLEAR FOUND", 1, kInk);
    plot_panel(&im, 40, "NORMAL SET", 1, figures, scale);
    plot_panel(&im, 290, "HIDDEN SET", 2, figures, scale);
    return im;
}

RgbImage room_atlas(const std::vector<RoomShot>& rooms, const std::string& title, int shrink,
                    int columns) {
    // Both are divisors below, so values under 1 are raised to 1.
    shrink = std::max(shrink, 1);
    columns = std::max(columns, 1);
    const int gap = 4, head = 24;
    // The cell takes the largest scaled width and height; a smaller picture sits at its cell's
    // top-left corner.
    int cw = 0, ch = 0;
    for (const RoomShot& r : rooms) {
        cw = std::max(cw, r.picture.w / shrink);
        ch = std::max(ch, r.picture.h / shrink);
    }
    const int count = int(rooms.size());
    // Fewer rooms than columns make a narrower sheet. With no rooms this is still 1, which keeps
    // the division valid, and the sheet has just its heading.
    const int cols = std::min(columns, std::max(count, 1));
    // Rounds up, so 23 rooms in 10 columns take 3 rows.
    const int rows = (count + cols - 1) / cols;
    RgbImage im = rgb_new(gap + cols * (cw + gap), head + gap + rows * (ch + gap), 0x202020);
    rgb_text(&im, gap, 6, title, 2, 0xFFFFFF);
    for (int i = 0; i < count; i++) {
        const RgbImage& src = rooms[size_t(i)].picture;
        const int ox = gap + (i % cols) * (cw + gap), oy = head + gap + (i / cols) * (ch + gap);
        // Each cell is the mean of the shrink x shrink pixels it covers.
        for (int y = 0; y < src.h / shrink; y++)
            for (int x = 0; x < src.w / shrink; x++) {
                uint32_t sum[3] = {0, 0, 0};
                for (int yy = 0; yy < shrink; yy++)
                    for (int xx = 0; xx < shrink; xx++) {
                        const uint8_t* p =
                            &src.px[(size_t(y * shrink + yy) * src.w + x * shrink + xx) * 3];
                        for (int k = 0; k < 3; k++) sum[k] += p[k];
                    }
                const uint32_t area = uint32_t(shrink * shrink);
                // The means are at most 255, so the shifted parts do not overlap. Source pixels
                // left over at the right and bottom, when the size is no multiple of shrink, are
                // not used.
                put(&im, ox + x, oy + y,
                    (sum[0] / area) << 16 | (sum[1] / area) << 8 | (sum[2] / area));
            }
        const std::string label = std::to_string(rooms[size_t(i)].n);
        // Drawn after the picture so that the number stays readable on any room. The 14-pixel
        // digits get a margin of 3 all round: "12" has a box of 28 x 20.
        rgb_fill(&im, ox, oy, rgb_text_width(label, 2) + 6, 20, 0x000000);
        rgb_text(&im, ox + 3, oy + 3, label, 2, 0xFFFFFF);
    }
    return im;
}
