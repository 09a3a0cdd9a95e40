// The bundled stage sets compile, and together use every kind of tile, object and snack.
#include "stagec.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Assembles each word from four bytes, lowest first, so the result doesn't depend on the host's
// byte order: bytes 2c 01 00 00 give 300. The division drops one to three trailing bytes, and a
// file that can't be opened gives an empty vector, not an error.
std::vector<int32_t> read_words(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); i++) {
        uint32_t u = 0;
        // Going through uint8_t matters where char is signed: a byte of ff would otherwise widen
        // to ffffffff and overwrite the higher bytes of the word.
        for (int k = 0; k < 4; k++) u |= uint32_t(uint8_t(b[i * 4 + k])) << (8 * k);
        w[i] = int32_t(u);
    }
    return w;
}

// The member order must match the braces in set_rooms, which fill it by position from the 1_, 2_,
// i1_ and e1_ files.
struct Room {
    std::vector<int32_t> back, front, objects, snacks;
};

class BundledStages : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so all three sets are compiled a single time
    // and the tests only read the result. The process id in the directory name keeps test
    // processes running side by side out of each other's output.
    static void SetUpTestSuite() {
        out = new fs::path(fs::temp_directory_path() /
                           ("stagec_bundled_" + std::to_string(getpid())));
        fs::remove_all(*out);
        msgs = new std::vector<StageMessage>;
        std::string src = STAGES_DIR;
        errors = stagec_run({src + "/0", src + "/1", src + "/2"}, out->string(), msgs);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*out);
        delete out;
        delete msgs;
    }
    // Stages 1..k of a set as compiled.
    static std::vector<Room> set_rooms(int set) {
        std::vector<Room> rooms;
        for (int n = 1; n <= MAX_STAGE; n++) {
            fs::path d = *out / "data" / std::to_string(set);
            std::string s = std::to_string(n) + ".map";
            // The first missing 1_ file ends the set, so rooms[i] is always stage i + 1. Only that
            // file is probed; if one of the other three were absent, its vector would be empty.
            if (!fs::exists(d / ("1_" + s))) break;
            rooms.push_back({read_words(d / ("1_" + s)), read_words(d / ("2_" + s)),
                             read_words(d / ("i1_" + s)), read_words(d / ("e1_" + s))});
        }
        return rooms;
    }
    static fs::path* out;
    static std::vector<StageMessage>* msgs;
    // Tests that loop over rooms assert this is 0 first. Without output the room lists would be
    // empty and the loops would pass without checking a cell.
    static int32_t errors;
};
fs::path* BundledStages::out;
std::vector<StageMessage>* BundledStages::msgs;
int32_t BundledStages::errors;

TEST_F(BundledStages, EverySetCompiles) {
    // Each message is a failure of its own, printed before the assertion below can end the test.
    for (const StageMessage& m : *msgs) ADD_FAILURE() << stage_message_format(m);
    ASSERT_EQ(errors, 0);
    EXPECT_EQ(set_rooms(0).size(), 1u);
    EXPECT_GE(set_rooms(1).size(), 15u);
    EXPECT_GE(set_rooms(2).size(), 5u);
}

TEST_F(BundledStages, NormalSetUsesEveryTileObjectAndSnackClass) {
    ASSERT_EQ(errors, 0);
    std::vector<Room> rooms = set_rooms(1);
    std::set<std::string> tiles, objects, snacks;
    int joined = 0;
    for (const Room& r : rooms) {
        // Stops the test before the cell loop and the header read below index into a back layer of
        // the wrong size.
        ASSERT_EQ(r.back.size(), size_t(BACK_FILE_WORDS));
        for (int i = 0; i < MAP_CELLS; i++) {
            int32_t v = r.back[size_t(i)];
            if (v >= 100 && v <= 118) tiles.insert("hook 1");
            if (v >= 200 && v <= 218) tiles.insert("hook 2");
            if (v == 119) tiles.insert("119");
            if (v == 219) tiles.insert("219");
            // These six values are the last two of their blocks, which is why the scenery ranges
            // below end at 317 and 417 and the animated range at 717.
            if (v == 318 || v == 319 || v == 418 || v == 419 || v == 718 || v == 719)
                tiles.insert("slow-fall");
            if ((v >= 1 && v <= 19) || (v >= 300 && v <= 317) || (v >= 400 && v <= 417) ||
                (v >= 500 && v <= 699))
                tiles.insert("scenery");
            if (v >= 700 && v <= 717) tiles.insert("animated");
            if (r.front[size_t(i)] != 0) tiles.insert("front");
        }
        // Objects 5 and 6 are collected here, but the list of required objects below leaves them
        // out.
        for (int32_t k : r.objects) {
            if (k >= 1 && k <= 7) objects.insert(std::to_string(k));
            if (k >= 500 && k <= 520) objects.insert("hookable solid");
            if (k >= 621 && k <= 630) objects.insert("platform");
            if (k >= 701 && k <= 704) objects.insert(std::to_string(k));
        }
        // The hundreds digit is the size class: 404 / 100 gives class 4. Zero is an empty cell.
        for (int32_t s : r.snacks)
            if (s) snacks.insert(std::to_string(s / 100));
        // The header follows the map cells in the same file, so the HD_ indices count from there.
        const int32_t* h = r.back.data() + MAP_CELLS;
        // Counts rooms, not pairs: a room with exits on several sides still adds one.
        if (h[HD_TOP] || h[HD_BOTTOM] || h[HD_LEFT] || h[HD_RIGHT]) joined++;
    }
    for (const char* t :
         {"hook 1", "hook 2", "119", "219", "slow-fall", "scenery", "animated", "front"})
        EXPECT_TRUE(tiles.count(t)) << "no stage uses tile class " << t;
    for (const char* o :
         {"1", "2", "3", "4", "7", "hookable solid", "platform", "701", "702", "703", "704"})
        EXPECT_TRUE(objects.count(o)) << "no stage uses object " << o;
    for (const char* s : {"1", "2", "3", "4"})
        EXPECT_TRUE(snacks.count(s)) << "no stage uses snack size class " << s;
    // Two rooms joined by exits are a stage only where neither room can be cleared from the
    // other's start (the search checks it); the set keeps at least one such pair.
    EXPECT_GE(joined, 2) << "at least one stage of two rooms joined by exits";
}

// A snack whose cell is a wall tile could never be touched.
TEST_F(BundledStages, NoSnackSitsInsideAWall) {
    ASSERT_EQ(errors, 0);
    for (int set = 0; set <= 2; set++) {
        std::vector<Room> rooms = set_rooms(set);
        for (size_t n = 0; n < rooms.size(); n++)
            for (int i = 0; i < MAP_CELLS; i++) {
                int32_t t = rooms[n].back[size_t(i)];
                // The range covers both hook blocks, including 119 and 219.
                if (rooms[n].snacks[size_t(i)] && t >= 100 && t <= 299)
                    ADD_FAILURE() << "set " << set << " stage " << n + 1 << " column " << i % 20
                                  << " row " << i / 20 << ": snack inside tile " << t;
            }
    }
}

// Every stage wears its chapter's look: a backdrop of the chapter's family, its ground in the
// chapter's style (docs/content-conventions.md, "Chapter looks").
TEST_F(BundledStages, EveryStageWearsItsChaptersLook) {
    ASSERT_EQ(errors, 0);
    for (int set = 0; set <= 2; set++) {
        std::vector<Room> rooms = set_rooms(set);
        for (size_t i = 0; i < rooms.size(); i++) {
            int32_t n = int32_t(i) + 1;
            const ChapterLook* look = chapter_look(set, n);
            ASSERT_NE(look, nullptr) << set << "-" << n;
            // The look is judged by the fourth backdrop word of the header alone.
            int32_t drawn = rooms[i].back[MAP_CELLS + HD_BACK0 + 3];
            bool family = false;
            for (int32_t b : look->backdrops) family = family || b == drawn;
            EXPECT_TRUE(family) << "stage " << set << "-" << n << " draws backdrop " << drawn
                                << ", not one of " << look->place << "'s";
            for (int32_t c = 0; c < MAP_CELLS; c++) {
                int32_t v = rooms[i].back[size_t(c)];
                if (!tile_is_hook(v) || style_of_value(v) == look->style) continue;
                ADD_FAILURE() << "stage " << set << "-" << n << " column " << c % MAP_COLS
                              << " row " << c / MAP_COLS << ": tile " << v << " is not of "
                              << look->place << "'s ground";
                // One failure per stage is enough; a whole floor in the wrong style would
                // otherwise report every cell.
                break;
            }
        }
    }
}

TEST_F(BundledStages, DemonstrationReplayExpands) {
    std::string text;
    std::string file = std::string(STAGES_DIR) + "/0/1.replay";
    ASSERT_EQ(read_text_file(file, &text), 0);
    // replay_expand gets a bare pointer without a length, so the buffer must have its full size
    // before the call.
    std::vector<int32_t> words(REPLAY_WORDS);
    int32_t frames = 0;
    StageMessage err{};
    ASSERT_EQ(replay_expand(file, text, words.data(), &frames, &err), 0)
        << stage_message_format(err);
    EXPECT_GT(frames, 0);
}

} // namespace
