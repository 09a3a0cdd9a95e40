// Stages as the figures see them: sets read from their sources, names, chapters, mechanics,
// how alike two rooms are, and which snacks and hazards the status band hides.
#include "stagestats.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool has_class(const int32_t* cells, int32_t count, bool (*is)(int32_t)) {
    for (int32_t i = 0; i < count; i++)
        if (is(cells[i])) return true;
    return false;
}

} // namespace

// Clears out but appends to msgs. A stage that fails is reported and skipped while the rest still
// load, so after -1 out may hold the stages that succeeded.
int32_t stage_set_load(const std::string& dir, std::vector<StageEntry>* out,
                       std::vector<StageMessage>* msgs) {
    out->clear();
    const size_t first = msgs->size();
    // A path with a trailing slash, such as "sets/1/", has an empty filename; the parent path is
    // then "sets/1", which yields the "1".
    const std::string set_name = fs::path(dir).lexically_normal().filename().string();
    const std::string name =
        set_name.empty() ? fs::path(dir).parent_path().filename().string() : set_name;
    // With one or two digits and nothing else, the std::stoi below can neither throw nor overflow.
    if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != name.npos) {
        msgs->push_back({dir, 0, 0, "a stage set directory is named by its set number"});
        return -1;
    }
    // Indexed directly by stage number, hence the extra slot.
    bool exists[MAX_STAGE + 1] = {};
    std::error_code ec;
    // With ec, a directory that cannot be opened gives an empty loop instead of an exception; the
    // test after the loop reports it.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".stage") continue;
        int32_t n = stage_number_from_name(e.path().filename().string());
        if (n < 0) {
            msgs->push_back({e.path().string(), 0, 0, "a stage file is named N.stage, N in 1..50"});
            continue;
        }
        // Numbers are gathered before anything is parsed because stage_parse is handed the whole
        // set's table. It also makes the load order numeric, whatever order the directory lists
        // its files in.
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
        // A replay is optional: if it is absent, replay_file keeps its default and no message is
        // added.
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
    // Compares with the count taken on entry, so messages the caller had already collected do not
    // turn a good load into a failure.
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
    const bool slow_fall = has_class(back, MAP_CELLS, is_updraft_tile);
    bool exits = false;
    for (int32_t e : {HD_TOP, HD_BOTTOM, HD_LEFT, HD_RIGHT})
        exits = exits || back[MAP_CELLS + e] != 0;
    if (rope_used) m.push_back("rope");
    // Glass in the top row is the roof most rooms have (the rope cannot hold the ceiling);
    // glass below it is a thing to stand on that the rope passes.
    const int32_t* below_roof = back + MAP_COLS;
    if (has_class(below_roof, MAP_CELLS - MAP_COLS, is_glass_tile)) m.push_back("glass");
    if (slow_fall) m.push_back("updraft");
    if (has_class(obj, GRID_CELLS, is_lift_object)) m.push_back("lift");
    if (has_class(obj, GRID_CELLS, is_platform_object)) m.push_back("platform");
    if (has_class(obj, GRID_CELLS, object_holds_rope)) m.push_back("hook block");
    if (has_class(obj, GRID_CELLS, is_hazard_object)) m.push_back("hazard");
    // A gap in the floor row of a room whose bottom is no exit: a fall there costs the attempt.
    bool gap = false;
    for (int32_t c = 0; c < MAP_COLS; c++) {
        gap = gap || !is_floor_tile(back[(MAP_ROWS - 1) * MAP_COLS + c]);
    }
    if (gap && back[MAP_CELLS + HD_BOTTOM] == 0) m.push_back("pit");
    if (exits) m.push_back("exit");
    return m;
}

CellDifference back_difference(const StageRoom& a, const StageRoom& b) {
    CellDifference d;
    for (int32_t i = 0; i < MAP_CELLS; i++) {
        if (a.back[i] == 0 && b.back[i] == 0) continue;
        d.held++;
        if (a.back[i] != b.back[i]) d.differ++;
    }
    return d;
}

// True when less than a fifth of the held cells differ: of 200 held, 39 pass and 40 do not. Two
// empty rooms give 0 < 0 and are not near copies. The products are widened so they cannot
// overflow.
bool is_near_copy(const CellDifference& d) {
    return int64_t(d.differ) * 5 < int64_t(d.held);
}

// Tries each camera offset and keeps the largest number of sprite rows between the screen's top
// and the band's top. With y 100, size 32 and offset 0 the sprite starts at row 348; a band
// starting at 360 leaves 12 rows.
int32_t best_rows_above_band(int32_t y, int32_t size, const ScreenBand& band) {
    int32_t best = 0;
    for (int32_t d_y = CAMERA_DY_MIN; d_y <= CAMERA_DY_MAX; d_y++) {
        // The sprite's top edge on screen: world height y + size at 480 - h - d_y.
        int64_t top = 480 - int64_t(y) - size - d_y;
        int64_t lo = std::max<int64_t>(top, 0);
        int64_t hi = std::min<int64_t>(top + size, band.top);
        // A sprite wholly outside the visible span gives a zero or negative difference, so best
        // stays at 0 or above.
        if (hi - lo > best) best = int32_t(hi - lo);
    }
    return best;
}

std::vector<HiddenThing> things_under_band(const StageRoom& room, const ScreenBand& band) {
    std::vector<HiddenThing> out;
    for (int32_t r = 0; r < GRID_ROWS; r++)
        for (int32_t c = 0; c < MAP_COLS; c++) {
            const int32_t y = 464 - 32 * r; // the grid row's height, as the room load places it
            const int32_t kind = room.objects[r * MAP_COLS + c];
            const int32_t code = room.snacks[r * MAP_COLS + c];
            if (object_hurts(kind)) {
                HiddenThing t{false, kind, c, r, 32, best_rows_above_band(y, 32, band)};
                if (t.best_visible * 2 < t.size) out.push_back(t);
            }
            if (code != 0) {
                int32_t size = snack_code_size(code);
                HiddenThing t{true, code, c, r, size, best_rows_above_band(y, size, band)};
                if (t.best_visible * 2 < t.size) out.push_back(t);
            }
        }
    return out;
}
