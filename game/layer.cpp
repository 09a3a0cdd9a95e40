// The player's layer: its switch and settings, its text and pieces, the stage names, the
// truthful records, Escape, and its parts of the title, the option page and the ending.
#include "layer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "function.h"
#include "option.h"
#include "settings_page.h"

int g_comfort = 0;
int g_layer_snack_arrow = 1;
int g_layer_minimap_in_play = 0;
LayerRun g_layer_run;

void layer_read_switch() {
    const char* v = getenv("VOK_CLASSIC");
    g_comfort = (v && strcmp(v, "1") == 0) ? 0 : 1;
}

// ---- Pictures and text ---------------------------------------------------------------------

void layer_load_sheets() {
    if (!comfort_on()) return;
    LoadBitmap("image/sys/layer_font.bmp", LAYER_FONT_SLOT, 1);
    LoadBitmap("image/sys/layer_ui.bmp", LAYER_UI_SLOT, 1);
}

static bool valid_style(int style) {
    return style >= 0 && style < LT_STYLES;
}

// The font cell of a character: 32 to 95, lower case as upper case, anything else a blank (0).
static int glyph_index(unsigned char ch) {
    if (ch >= 'a' && ch <= 'z') ch = (unsigned char)(ch - 'a' + 'A');
    if (ch < LAYER_FONT_FIRST || ch >= LAYER_FONT_FIRST + LAYER_FONT_CHARS) return 0;
    return ch - LAYER_FONT_FIRST;
}

int layer_text(int x, int y, const char* text, int style) {
    if (!text || !valid_style(style)) return 0;
    const LayerFontBlock& b = kLayerFont[style];
    int x0 = x;
    for (const char* p = text; *p; p++, x += b.advance) {
        int k = glyph_index((unsigned char)*p);
        if (k == 0) continue;
        // The glyph lies one pixel in from its cell's corner, inside its outline.
        BltRect(LAYER_FONT_SLOT, x - 1, y - 1, (k % LAYER_FONT_COLS) * b.cell_w,
                b.y + (k / LAYER_FONT_COLS) * b.cell_h, b.cell_w, b.cell_h);
    }
    return x - x0;
}

int layer_text_width(const char* text, int style) {
    if (!text || !*text || !valid_style(style)) return 0;
    const LayerFontBlock& b = kLayerFont[style];
    return (int)(strlen(text) - 1) * b.advance + 5 * b.scale;
}

void layer_text_centred(int cx, int y, const char* text, int style) {
    layer_text(cx - layer_text_width(text, style) / 2, y, text, style);
}

void layer_text_right(int right, int y, const char* text, int style) {
    layer_text(right - layer_text_width(text, style), y, text, style);
}

int layer_wrap(const char* text, int width, char lines[][LAYER_NAME_CHARS + 1], int max_lines) {
    int count = 0;
    const char* p = text;
    while (*p == ' ') p++;
    while (*p && count < max_lines) {
        int len = (int)strlen(p);
        int take = len;
        if (len > width) {
            take = width;
            while (take > 0 && p[take] != ' ') take--;
            if (take == 0) take = width;
        }
        if (take > LAYER_NAME_CHARS) take = LAYER_NAME_CHARS;
        memcpy(lines[count], p, (size_t)take);
        lines[count][take] = 0;
        count++;
        p += take;
        while (*p == ' ') p++;
    }
    return count;
}

void layer_piece(const LayerRect& r, int frame, int x, int y) {
    BltRect(LAYER_UI_SLOT, x, y, r.x + frame * r.w, r.y, r.w, r.h);
}

// Part (sx, sy, w, h) of a piece, clipped to what the piece holds.
static void piece_part(const LayerRect& r, int sx, int sy, int w, int h, int x, int y) {
    if (w <= 0 || h <= 0) return;
    BltRect(LAYER_UI_SLOT, x, y, r.x + sx, r.y + sy, w, h);
}

void layer_panel(int x, int y, int w, int h) {
    const int p = PANEL_PIECE;
    if (w < 2 * p || h < 2 * p) return;
    // Columns: the left edge, tiles of the middle, the right edge; rows likewise.
    for (int j = 0; j < h; j += p) {
        const int row = j == 0 ? 0 : (j + p >= h ? 2 : 1);
        const int ph = row == 2 ? p : (j + p > h - p ? h - p - j : p);
        const int jy = row == 2 ? h - p : j;
        for (int i = 0; i < w; i += p) {
            const int col = i == 0 ? 0 : (i + p >= w ? 2 : 1);
            const int pw = col == 2 ? p : (i + p > w - p ? w - p - i : p);
            const int ix = col == 2 ? w - p : i;
            piece_part(LR_PANEL, col * p, row * p, pw, ph, x + ix, y + jy);
            if (col == 2) break;
        }
        if (row == 2) break;
    }
}

void layer_bar(int x, int y, int w) {
    const int c = BAR_CAP, m = BAR_MIDDLE;
    if (w < 2 * c) return;
    piece_part(LR_BAR, 0, 0, c, LR_BAR.h, x, y);
    for (int i = c; i < w - c; i += m)
        piece_part(LR_BAR, c, 0, (i + m > w - c ? w - c - i : m), LR_BAR.h, x + i, y);
    piece_part(LR_BAR, c + m, 0, c, LR_BAR.h, x + w - c, y);
}

void layer_shade(int x, int y, int w, int h, bool half) {
    const LayerRect& r = half ? LR_SHADE_HALF : LR_SHADE_QUARTER;
    for (int j = 0; j < h; j += r.h)
        for (int i = 0; i < w; i += r.w)
            piece_part(r, 0, 0, i + r.w > w ? w - i : r.w, j + r.h > h ? h - j : r.h, x + i, y + j);
}

// ---- Names ---------------------------------------------------------------------------------

namespace {

enum { NAME_SETS = 3, NAME_STAGES = 50, NAMES_FILE_BYTES = 8192 };

struct SetNames {
    bool loaded;
    char stage[NAME_STAGES + 1][LAYER_NAME_CHARS + 1];
    char chapter[NAME_STAGES + 1][LAYER_NAME_CHARS + 1];
    int chapter_no[NAME_STAGES + 1];
};
SetNames g_names[NAME_SETS];

// "stage N TEXT" or "chapter N TEXT": N in 1 to 50, one blank each side. The text is cut at 40
// characters and anything outside printable ASCII in it becomes a blank.
void parse_line(SetNames* s, const char* line, int len) {
    char* target = nullptr;
    int k = 0;
    bool chapter = false;
    if (len > 6 && strncmp(line, "stage ", 6) == 0) {
        k = 6;
    } else if (len > 8 && strncmp(line, "chapter ", 8) == 0) {
        k = 8;
        chapter = true;
    } else {
        return;
    }
    int n = 0, digits = 0;
    while (k < len && line[k] >= '0' && line[k] <= '9' && digits < 3) {
        n = n * 10 + (line[k] - '0');
        k++;
        digits++;
    }
    if (digits == 0 || k >= len || line[k] != ' ' || n < 1 || n > NAME_STAGES) return;
    k++;
    target = chapter ? s->chapter[n] : s->stage[n];
    int out = 0;
    for (; k < len && out < LAYER_NAME_CHARS; k++) {
        char c = line[k];
        if (c == '\r') break;
        target[out++] = (c >= ' ' && c <= '~') ? c : ' ';
    }
    target[out] = 0;
}

void load_names(int32_t set, SetNames* s) {
    memset(s, 0, sizeof *s);
    s->loaded = true;
    static char text[NAMES_FILE_BYTES + 1];
    memset(text, 0, sizeof text);
    char path[64];
    snprintf(path, sizeof path, "data/%d/names.txt", (int)set);
    // A longer file is read as far as the buffer goes; the text ends at its first NUL.
    if (LoadFile(path, text, NAMES_FILE_BYTES) != 0) return;
    const int size = (int)strnlen(text, NAMES_FILE_BYTES);
    for (int start = 0; start < size;) {
        int end = start;
        while (end < size && text[end] != '\n') end++;
        parse_line(s, text + start, end - start);
        start = end + 1;
    }
    int k = 0;
    for (int n = 1; n <= NAME_STAGES; n++)
        if (s->chapter[n][0]) s->chapter_no[n] = ++k;
}

SetNames* names_of(int32_t set) {
    if (set < 0 || set >= NAME_SETS) return nullptr;
    SetNames* s = &g_names[set];
    if (!s->loaded) load_names(set, s);
    return s;
}

} // namespace

const char* layer_stage_name(int32_t set, int32_t n) {
    SetNames* s = names_of(set);
    if (!s || n < 1 || n > NAME_STAGES) return "";
    return s->stage[n];
}

const char* layer_chapter_at(int32_t set, int32_t n, int* number) {
    SetNames* s = names_of(set);
    if (number) *number = 0;
    if (!s || n < 1 || n > NAME_STAGES || !s->chapter[n][0]) return nullptr;
    if (number) *number = s->chapter_no[n];
    return s->chapter[n];
}

void layer_names_forget() {
    for (SetNames& s : g_names) s.loaded = false;
}

// ---- Records -------------------------------------------------------------------------------

// The values a config record starts with: a stage never cleared, no all-stages run kept.
enum { TIME_NEVER = 1105959, JUMPS_NEVER = 100, TIME_BASE = 1000000, ALL_TIME_NEVER = 1595959 };

bool layer_time_cleared(int32_t packed) {
    return packed >= TIME_BASE && packed < TIME_NEVER;
}

bool layer_jumps_cleared(int32_t jumps) {
    return jumps >= 0 && jumps < JUMPS_NEVER;
}

bool layer_stage_cleared(int set_offset, int32_t n) {
    return layer_time_cleared(GetGameFlag(RecordTimeSlot(set_offset, n))) ||
           layer_jumps_cleared(GetGameFlag(RecordJumpSlot(set_offset, n)));
}

LayerSums layer_record_sums(int set_offset) {
    LayerSums s;
    int64_t frames = 0;
    for (int32_t n = 1; n <= 50; n++) {
        const int32_t t = GetGameFlag(RecordTimeSlot(set_offset, n));
        const int32_t j = GetGameFlag(RecordJumpSlot(set_offset, n));
        if (layer_time_cleared(t) || layer_jumps_cleared(j)) s.cleared++;
        if (layer_time_cleared(t)) {
            s.timed++;
            frames += (int64_t)get2keta(t, 10000) * 3600 + get2keta(t, 100) * 60 + get2keta(t, 1);
        }
        if (layer_jumps_cleared(j)) {
            s.jumped++;
            s.jumps += j;
        }
    }
    const int64_t cap = 999LL * 3600 + 59 * 60 + 59;
    if (frames > cap) frames = cap;
    s.minutes = (int32_t)(frames / 3600);
    s.seconds = (int32_t)(frames / 60 % 60);
    s.frames = (int32_t)(frames % 60);
    return s;
}

void layer_format_packed(int32_t packed, char* out, int size) {
    const int32_t v = packed - TIME_BASE;
    const int64_t minutes = v < 0 ? 0 : v / 10000;
    layer_format_frames(minutes * 3600 + get2keta(packed, 100) * 60 + get2keta(packed, 1), out,
                        size);
}

void layer_format_frames(int64_t frames, char* out, int size) {
    if (!out || size <= 0) return;
    if (frames < 0) frames = 0;
    int64_t minutes = frames / 3600;
    if (minutes > 999) {
        snprintf(out, (size_t)size, "999:59:59");
        return;
    }
    snprintf(out, (size_t)size, "%02d:%02d:%02d", (int)minutes, (int)(frames / 60 % 60),
             (int)(frames % 60));
}

// ---- Keys ------------------------------------------------------------------------------------

// Set while the action scene runs with the layer on, and while an Escape pressed there is held.
static bool escape_in_action;
static bool escape_held_from_action;

void layer_escape_action(bool in_action) {
    escape_in_action = in_action;
}

int layer_escape_pauses() {
    return comfort_on() && IsPushKey(BTN_ESCAPE) ? 1 : 0;
}

bool layer_escape_quits(bool held) {
    if (!held) {
        escape_held_from_action = false;
        return false;
    }
    if (!comfort_on()) return true;
    // Escape goes back on the settings page as in the pause menu.
    if (escape_in_action || settings_page_is_open()) {
        escape_held_from_action = true;
        return false;
    }
    return !escape_held_from_action;
}

// ---- Title -----------------------------------------------------------------------------------

namespace {

// Dash cells over the digit cells of a record the stage does not really have.
void dashes(int x, int y, int cells) {
    for (int i = 0; i < cells; i++) layer_piece(LR_DASH, 0, x + 10 * i, y);
}

int32_t title_set() {
    return gameflag[CFG_HIDDEN_SET] == 1 ? 2 : 1;
}

} // namespace

void layer_title_init() {
    layer_load_sheets();
    layer_names_forget();
    g_layer_run.results_due = 0;
}

void layer_title_draw() {
    if (!comfort_on()) return;
    const int off = title_set() == 2 ? 50 : 0;
    const int32_t n = gameflag[CFG_STAGE];
    // 1. Records never set read as none: "--:--:--" and "---" in place of 10:59:59 and 100.
    if (!layer_time_cleared(GetGameFlag(RecordTimeSlot(off, n)))) {
        dashes(50, 230, 2);
        dashes(80, 230, 2);
        dashes(110, 230, 2);
    }
    if (!layer_jumps_cleared(GetGameFlag(RecordJumpSlot(off, n)))) dashes(195, 230, 3);
    // 2. How many of the set's stages are cleared, beside ALL STAGES.
    char line[48];
    snprintf(line, sizeof line, "%d OF 50 CLEARED", (int)layer_record_sums(off).cleared);
    layer_text_right(312, 132, line, LT_WHITE);
    // 3. The selected stage: a star when cleared, and its name under the stage choice.
    layer_piece(layer_stage_cleared(off, n) ? LR_STAR : LR_STAR_EMPTY, 0, 302, 147);
    char lines[2][LAYER_NAME_CHARS + 1];
    const int k = layer_wrap(layer_stage_name(title_set(), n), 23, lines, 2);
    for (int i = 0; i < k; i++) layer_text_right(312, 182 + 10 * i, lines[i], LT_GOLD);
}

// ---- Option page -------------------------------------------------------------------------------

namespace {

LayerSums option_sums[2];

// One line of totals: the time sum over the cleared stages at y, the jump sum at y + 8 and how
// many stages they count.
void draw_sums(const LayerSums& s, int y) {
    if (s.timed > 0) {
        BltNumericImage2(s.minutes, 3, 180, y, 6, 0, 0, 10, 8);
        BltNumericImage(s.seconds, 2, 230, y, 6, 0, 0, 10, 8);
        BltNumericImage(s.frames, 2, 260, y, 6, 0, 0, 10, 8);
    } else {
        dashes(190, y, 3);
        dashes(230, y, 2);
        dashes(260, y, 2);
    }
    if (s.jumped > 0)
        BltNumericImage2(s.jumps, 4, 170, y + 8, 6, 0, 0, 10, 8);
    else
        dashes(190, y + 8, 4);
    char line[24];
    snprintf(line, sizeof line, "%d OF 50", (int)s.cleared);
    layer_text(238, y + 8, line, LT_GOLD);
}

} // namespace

void layer_option_init() {
    layer_load_sheets();
    settings_page_close();
    option_sums[0] = layer_record_sums(0);
    option_sums[1] = layer_record_sums(50);
}

void layer_option_draw() {
    if (!comfort_on()) return;
    // The rules add up every stage's record, the start values of stages never cleared too; the
    // layer draws over them the sums of the cleared stages only and says how many they are.
    draw_sums(option_sums[0], 112);
    if (gameflag[CFG_HIDDEN_SET] == 1) draw_sums(option_sums[1], 160);
    // No scene ever stores an all-stages best: its start values read as none.
    const int32_t all_best = gameflag[CFG_ALL_BEST_TIME];
    if (all_best < TIME_BASE || all_best >= ALL_TIME_NEVER) {
        dashes(190, 136, 3);
        dashes(230, 136, 2);
        dashes(260, 136, 2);
    }
    if (gameflag[CFG_ALL_BEST_DEATHS] >= 999) dashes(190, 144, 4);
    // The SETTINGS row: the cursor's row 16, below SAVE AND EXIT. The page's foot line moves
    // onto the same line at its right: a blank strip of the page (between its title and its
    // first row) covers it where it was, and its own pixels are drawn again there.
    BltRect(7, 104, 186, 104, 38, 128, 12);
    BltRect(7, 172, 186, 108, 190, 120, 8);
    layer_text(60, 186, "SETTINGS", LT_WHITE);
}

void layer_option_rows(int32_t before) {
    if (!comfort_on() || option::ag != 0) return;
    int32_t& mode = option::mode;
    if (before == option::ROW_MUSIC && mode == option::ROW_STORE) // up from the first row
        mode = LAYER_SETTINGS_ROW;
    else if (before == option::ROW_STORE && mode == option::ROW_MUSIC) // down from the store row
        mode = LAYER_SETTINGS_ROW;
    else if (before == LAYER_SETTINGS_ROW && mode == LAYER_SETTINGS_ROW + 1) // down from it
        mode = option::ROW_MUSIC;
}

void layer_option_ok() {
    if (comfort_on() && option::mode == LAYER_SETTINGS_ROW && option::ag == 0)
        settings_page_open(false);
}

// ---- Every scene: the volume bar -------------------------------------------------------------

static int volume_frames;

void layer_volume_shown() {
    if (comfort_on()) volume_frames = LAYER_VOLUME_FRAMES;
}

void layer_frame_end() {
    if (!comfort_on() || volume_frames <= 0) return;
    volume_frames--;
    // The logo loads no picture of the layer: the bar brings its own for the scene.
    if (!BitmapSurface(LAYER_FONT_SLOT) || !BitmapSurface(LAYER_UI_SLOT)) layer_load_sheets();
    enum { X = 96, Y = 16, W = 128, H = 40, TRACK_X = X + 12, TRACK_Y = Y + 22, TRACK_W = W - 24 };
    const int32_t v = gameflag[CFG_VOLUME] < 0     ? 0
                      : gameflag[CFG_VOLUME] > 128 ? 128
                                                   : gameflag[CFG_VOLUME];
    layer_panel(X, Y, W, H);
    layer_text(TRACK_X, Y + 9, "VOLUME", LT_WHITE);
    char percent[8];
    snprintf(percent, sizeof percent, "%d%%", (int)((v * 100 + 64) / 128));
    layer_text_right(TRACK_X + TRACK_W, Y + 9, percent, LT_GOLD);
    layer_shade(TRACK_X, TRACK_Y, TRACK_W, LR_BAR.h, false);
    // The bar's two caps are its least: a volume above 0 is at least that wide.
    const int w = v == 0 ? 0 : 2 * BAR_CAP + (TRACK_W - 2 * BAR_CAP) * v / 128;
    if (w > 0) layer_bar(TRACK_X, TRACK_Y, w);
}

// ---- Ending: the results page ------------------------------------------------------------------

static bool results_showing;

void layer_ending_init() {
    layer_load_sheets();
    results_showing = comfort_on() && g_layer_run.results_due;
    g_layer_run.results_due = 0;
}

int layer_results_keys() {
    if (!results_showing) return 0;
    // The same six keys that end the ending picture end the page, which then shows the picture.
    for (int i = CFG_KEY_UP; i <= CFG_KEY_JUMP; i++)
        if (IsPushKey(gameflag[i])) results_showing = false;
    return 1;
}

void layer_results_draw() {
    if (!results_showing) return;
    const LayerRun& r = g_layer_run;
    layer_shade(0, 0, 320, 240, true);
    layer_panel(40, 28, 240, 184);
    const char* title = r.all_stages ? "ALL STAGES" : (r.set == 2 ? "HIDDEN SET" : "NORMAL SET");
    layer_text_centred(160, 40, title, LT_BIG_GOLD);
    char line[64];
    if (!r.all_stages && r.first_stage > 1) {
        snprintf(line, sizeof line, "FROM STAGE %d", (int)r.first_stage);
        layer_text_centred(160, 60, line, LT_WHITE);
    } else {
        layer_text_centred(160, 60, "RESULTS", LT_WHITE);
    }
    char time[16];
    if (r.all_stages)
        layer_format_packed(r.clock, time, sizeof time);
    else
        layer_format_frames(r.frames, time, sizeof time);
    layer_text(60, 82, "TIME", LT_WHITE);
    layer_text_right(260, 82, time, LT_GOLD);
    const struct {
        const char* label;
        int32_t number;
    } rows[] = {{"MISSES", r.misses}, {"STAGES CLEARED", r.cleared}, {"RECORDS BEATEN", r.records}};
    int y = 98;
    for (const auto& row : rows) {
        char value[16];
        snprintf(value, sizeof value, "%d", (int)row.number);
        layer_text(60, y, row.label, LT_WHITE);
        layer_text_right(260, y, value, LT_GOLD);
        y += 16;
    }
    const LayerSums s = layer_record_sums(r.set == 2 ? 50 : 0);
    snprintf(line, sizeof line, "%d OF 50 STAGES OF THE SET CLEARED", (int)s.cleared);
    layer_text_centred(160, y + 6, line, LT_GREY);
    layer_text_centred(160, 192, "PUSH A KEY", LT_WHITE);
}
