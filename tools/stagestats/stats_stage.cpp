// Stages as the figures see them: sets read from their sources, names, chapters, mechanics,
// how alike two rooms are, and which snacks and hazards the status band hides.
#include "stagestats.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool has_value(const int32_t* cells, int32_t count, int32_t lo, int32_t hi) {
    for (int32_t i = 0; i < count; i++)
        if (cells[i] >= lo && cells[i] <= hi) return true;
    return false;
}

// Object kinds that cost the hit point on touch: the four hazards and the two spiked hook
// blocks.
bool is_hazard(int32_t kind) {
    return (kind >= 1 && kind <= 4) || kind == 703 || kind == 704;
}

// Sprite height of a snack code: by its size class (hundreds), 32 pixels outside 1..6.
int32_t snack_height(int32_t code) {
    static const int32_t kSize[7] = {32, 32, 48, 64, 128, 128, 128};
    int32_t cls = code / 100;
    return (cls >= 1 && cls <= 6) ? kSize[cls] : 32;
}

} // namespace

int32_t stage_set_load(const std::string& dir, std::vector<StageEntry>* out,
                       std::vector<StageMessage>* msgs) {
    out->clear();
    const size_t first = msgs->size();
    const std::string set_name = fs::path(dir).lexically_normal().filename().string();
    const std::string name =
        set_name.empty() ? fs::path(dir).parent_path().filename().string() : set_name;
    if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != name.npos) {
        msgs->push_back({dir, 0, 0, "a stage set directory is named by its set number"});
        return -1;
    }
    bool exists[MAX_STAGE + 1] = {};
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".stage") continue;
        int32_t n = stage_number_from_name(e.path().filename().string());
        if (n < 0) {
            msgs->push_back({e.path().string(), 0, 0, "a stage file is named N.stage, N in 1..50"});
            continue;
        }
        exists[n] = true;
    }
    if (ec) {
        msgs->push_back({dir, 0, 0, "cannot read the directory"});
        return -1;
    }
    for (int32_t n = 1; n <= MAX_STAGE; n++) {
        if (!exists[n]) continue;
        StageEntry s;
        s.set = std::stoi(name);
        s.n = n;
        s.source_file = (fs::path(dir) / (std::to_string(n) + ".stage")).string();
        std::string replay = (fs::path(dir) / (std::to_string(n) + ".replay")).string();
        if (fs::is_regular_file(replay, ec)) s.replay_file = replay;
        std::string text;
        if (read_text_file(s.source_file, &text) != 0) {
            msgs->push_back({s.source_file, 0, 0, "cannot read the file"});
            continue;
        }
        StageMessage err;
        if (stage_parse(s.source_file, text, exists, &s.room, &err) != 0) {
            msgs->push_back(err);
            continue;
        }
        s.name = stage_name(text);
        out->push_back(std::move(s));
    }
    return msgs->size() == first ? 0 : -1;
}

// The chapter column of the stage table: "number: title" in a set of several chapters, the title
// alone in a set that is one chapter (the demonstration, the hidden set).
std::string stage_chapter(int32_t set, int32_t n) {
    int32_t number = 0;
    const StageChapter* c = stage_chapter_entry(set, n, &number);
    if (!c) return "";
    if (stage_chapter_count(set) == 1) return c->title;
    return std::to_string(number) + ": " + c->title;
}

std::vector<std::string> stage_mechanics(const StageRoom& room, bool rope_used) {
    std::vector<std::string> m;
    const int32_t* back = room.back;
    const int32_t* obj = room.objects;
    bool slow_fall = false;
    for (int32_t v : {318, 319, 418, 419, 718, 719})
        slow_fall = slow_fall || has_value(back, ROOM_CELLS, v, v);
    bool exits = false;
    for (int32_t e : {HDR_TOP_ON, HDR_BOTTOM_ON, HDR_LEFT_ON, HDR_RIGHT_ON})
        exits = exits || back[ROOM_CELLS + e] != 0;
    if (rope_used) m.push_back("rope");
    // Glass in the top row is the roof most rooms have (the rope cannot hold the ceiling);
    // glass below it is a thing to stand on that the rope passes.
    const int32_t* below_roof = back + ROOM_COLS;
    if (has_value(below_roof, ROOM_CELLS - ROOM_COLS, 119, 119) ||
        has_value(below_roof, ROOM_CELLS - ROOM_COLS, 219, 219))
        m.push_back("glass");
    if (slow_fall) m.push_back("updraft");
    if (has_value(obj, GRID_CELLS, 701, 702)) m.push_back("lift");
    if (has_value(obj, GRID_CELLS, 621, 630)) m.push_back("platform");
    if (has_value(obj, GRID_CELLS, 703, 704) || has_value(obj, GRID_CELLS, 500, 520))
        m.push_back("hook block");
    if (has_value(obj, GRID_CELLS, 1, 4)) m.push_back("hazard");
    // A gap in the floor row of a room whose bottom is no exit: a fall there costs the attempt.
    bool gap = false;
    for (int32_t c = 0; c < ROOM_COLS; c++) {
        int32_t v = back[(ROOM_ROWS - 1) * ROOM_COLS + c];
        gap = gap || !((v >= 100 && v <= 119) || (v >= 200 && v <= 219));
    }
    if (gap && back[ROOM_CELLS + HDR_BOTTOM_ON] == 0) m.push_back("pit");
    if (exits) m.push_back("exit");
    return m;
}

CellDifference back_difference(const StageRoom& a, const StageRoom& b) {
    CellDifference d;
    for (int32_t i = 0; i < ROOM_CELLS; i++) {
        if (a.back[i] == 0 && b.back[i] == 0) continue;
        d.held++;
        if (a.back[i] != b.back[i]) d.differ++;
    }
    return d;
}

bool is_near_copy(const CellDifference& d) {
    return int64_t(d.differ) * 5 < int64_t(d.held);
}

int32_t best_rows_above_band(int32_t y, int32_t size, const ScreenBand& band) {
    int32_t best = 0;
    for (int32_t d_y = CAMERA_DY_MIN; d_y <= CAMERA_DY_MAX; d_y++) {
        // The sprite's top edge on screen: world height y + size at 480 - h - d_y.
        int64_t top = 480 - int64_t(y) - size - d_y;
        int64_t lo = std::max<int64_t>(top, 0);
        int64_t hi = std::min<int64_t>(top + size, band.top);
        if (hi - lo > best) best = int32_t(hi - lo);
    }
    return best;
}

std::vector<HiddenThing> things_under_band(const StageRoom& room, const ScreenBand& band) {
    std::vector<HiddenThing> out;
    for (int32_t r = 0; r < GRID_ROWS; r++)
        for (int32_t c = 0; c < ROOM_COLS; c++) {
            const int32_t y = 464 - 32 * r; // the grid row's height, as the room load places it
            const int32_t kind = room.objects[r * ROOM_COLS + c];
            const int32_t code = room.snacks[r * ROOM_COLS + c];
            if (is_hazard(kind)) {
                HiddenThing t{false, kind, c, r, 32, best_rows_above_band(y, 32, band)};
                if (t.best_visible * 2 < t.size) out.push_back(t);
            }
            if (code != 0) {
                int32_t size = snack_height(code);
                HiddenThing t{true, code, c, r, size, best_rows_above_band(y, size, band)};
                if (t.best_visible * 2 < t.size) out.push_back(t);
            }
        }
    return out;
}
