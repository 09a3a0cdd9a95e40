// The difficulty curve: the judgement on tables of figures (chapters, the stage two places
// before, the chapter's last, a beam that found no clear, a stage whose solution does not
// clear), the two measures of fixture rooms (walks to a snack near or far, solutions with and
// without a wait) with the cache that keeps them, and the command with its list of failures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "stagecheck.h"
#include "test_source.h"

namespace fs = std::filesystem;

namespace {

// ---- The judgement -------------------------------------------------------------------------

// A stage's figures: frames of its solution, effort (-1: the beam found no clear; it tried
// 9000), and whether the solution clears.
StageFigures Fig(int32_t set, int32_t n, int32_t frames, int32_t effort, bool cleared = true) {
    StageFigures f;
    f.set = set;
    f.n = n;
    f.cleared = cleared;
    f.frames = frames;
    f.effort_measured = true;
    f.effort_found = effort >= 0;
    f.effort = effort >= 0 ? effort : 9000;
    return f;
}

std::map<std::string, std::string> Outcomes(const std::vector<StageFigures>& figures) {
    std::map<std::string, std::string> out;
    for (const CheckResult& r : check_curve(figures)) {
        EXPECT_EQ(r.check, "curve");
        out[stage_label(r.set, r.n)] = r.outcome;
    }
    return out;
}

TEST(CurveCheck, TheChaptersAreThoseOfTheStageCompilersTable) {
    // The cases below take chapters of ten from stages 1, 11, 21, ... in both sets.
    for (int32_t set : {1, 2})
        for (int32_t n : {1, 10, 11, 20, 21, 41, 50}) {
            int32_t chapter = 0;
            ASSERT_NE(stage_chapter_entry(set, n, &chapter), nullptr);
            EXPECT_EQ(chapter, (n - 1) / 10 + 1) << set << "-" << n;
        }
}

TEST(CurveCheck, EasierOnBothThanTwoBeforeOrHarderOnBothThanTheLast) {
    struct Case {
        const char* what;
        std::vector<StageFigures> figures;
        std::map<std::string, std::string> expect; // stages not named pass
    } cases[] = {
        {"rising on both, or easier on one measure only, or level: a chapter that passes",
         {Fig(1, 1, 300, 400), Fig(1, 2, 350, 500), Fig(1, 3, 280, 900), Fig(1, 4, 500, 450),
          Fig(1, 5, 280, 900), Fig(1, 6, 900, 2000)},
         {}},
        {"fewer frames and less effort than two before",
         {Fig(1, 1, 300, 400), Fig(1, 2, 350, 500), Fig(1, 3, 299, 399), Fig(1, 4, 900, 2000)},
         {{"1-3", "easier"}}},
        {"harder on both than the chapter's last; the last is the set's last of the chapter",
         {Fig(1, 1, 300, 400), Fig(1, 2, 800, 1500), Fig(1, 3, 600, 1000)},
         {{"1-2", "last"}}},
        {"more frames than the last but less effort, or the reverse: no fault",
         {Fig(1, 1, 300, 400), Fig(1, 2, 800, 500), Fig(1, 3, 400, 1000), Fig(1, 4, 600, 900)},
         {}},
        {"easier and harder than the last at once: said as easier",
         {Fig(1, 1, 900, 2000), Fig(1, 2, 300, 400), Fig(1, 3, 800, 1500), Fig(1, 4, 500, 600)},
         {{"1-1", "last"}, {"1-3", "easier"}}},
        {"no clear by the beam is harder than any clear; two of them are level",
         {Fig(1, 1, 350, -1), Fig(1, 2, 250, 500), Fig(1, 3, 280, 900), Fig(1, 4, 400, -1),
          Fig(1, 5, 290, 1000), Fig(1, 6, 295, -1), Fig(1, 7, 300, 800)},
         {{"1-1", "last"}, {"1-3", "easier"}, {"1-4", "last"}}},
        {"a solution that does not clear is compared with nothing",
         {Fig(1, 1, 300, 400), Fig(1, 2, 350, 500), Fig(1, 3, 900, 2000, false),
          Fig(1, 4, 400, 600), Fig(1, 5, 500, 1000)},
         {{"1-3", "uncleared"}}},
        {"chapters apart: 1-11 is not compared with 1-9, nor 1-9 with 1-12",
         {Fig(1, 8, 300, 400), Fig(1, 9, 900, 2000), Fig(1, 10, 950, 2100), Fig(1, 11, 100, 100),
          Fig(1, 12, 120, 120), Fig(1, 13, 200, 200)},
         {}},
        {"the hidden set's chapters alike",
         {Fig(2, 21, 600, 1200), Fig(2, 22, 500, 900), Fig(2, 23, 590, 1100), Fig(2, 24, 700, 1300),
          Fig(2, 25, 650, 1250)},
         {{"2-23", "easier"}, {"2-24", "last"}}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> got = Outcomes(c.figures);
        ASSERT_EQ(got.size(), c.figures.size()) << c.what;
        for (const auto& kv : got) {
            auto e = c.expect.find(kv.first);
            EXPECT_EQ(kv.second, e == c.expect.end() ? "pass" : e->second)
                << c.what << ": " << kv.first;
        }
    }
}

TEST(CurveCheck, TheDetailNamesTheStageComparedWithAndBothMeasures) {
    std::vector<CheckResult> r =
        check_curve({Fig(1, 1, 300, 400), Fig(1, 2, 350, -1), Fig(1, 3, 299, 399),
                     Fig(1, 4, 360, 600), Fig(1, 5, 320, 500)});
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[2].outcome, "easier");
    EXPECT_NE(r[2].detail.find("299 frames, effort 399"), std::string::npos) << r[2].detail;
    EXPECT_NE(r[2].detail.find("than 1-1 two places before it (300 frames, effort 400)"),
              std::string::npos)
        << r[2].detail;
    EXPECT_EQ(r[1].outcome, "last");
    EXPECT_NE(r[1].detail.find("no clear by the effort's beam (9000 tried)"), std::string::npos)
        << r[1].detail;
    EXPECT_NE(r[1].detail.find("the chapter's last stage, 1-5 (320 frames, effort 500)"),
              std::string::npos)
        << r[1].detail;
}

// ---- Fixture rooms -------------------------------------------------------------------------

// Walled rooms without exits: the player starts at column 1, one snack on the floor at a
// column; the solution walks right, after a wait in stage 3. A set runs without gaps, so
// chapters 1 and 2 have all ten stages, chapter 3 the set's last three.
//   chapter 1 passes: the snack a little farther each time, but 1-3 is nearer than 1-1 and
//     waits (less effort, more frames);
//   chapter 2: 1-13 is nearer than 1-11 on both;
//   chapter 3: 1-22 is farther than the chapter's last, 1-23.
const int32_t kColumn[] = {0, 5, 6, 4,  7,  8,  9,  10, 11, 12, 17, 12,
                           8, 6, 9, 10, 11, 12, 13, 14, 17, 5,  17, 10};
enum { FIXTURE_STAGES = 23, WAIT_STAGE = 3, WAIT_FRAMES = 150 };

class CurveFixtures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(fs::temp_directory_path() /
                             ("stagecheck_curve_" + std::to_string(getpid())));
        fs::remove_all(*root_);
        fs::create_directories(*root_ / "src/1");
        for (int32_t k = 1; k <= FIXTURE_STAGES; k++) {
            std::vector<std::string> l = base_lines();
            l[0] = "# Walk " + std::to_string(k) + ": a fixture.";
            l[SRC_EXIT_LINE - 1] = "";
            l[snack_row_line(14) - 1] =
                repeat("..", kColumn[k]) + "a1" + repeat("..", 19 - kColumn[k]);
            const std::string n = std::to_string(k);
            Write("src/1/" + n + ".stage", join_lines(l));
            Write("src/1/" + n + ".replay",
                  (k == WAIT_STAGE ? std::to_string(WAIT_FRAMES) + "\n" : std::string()) +
                      "600 R\n");
        }
        std::vector<StageMessage> msgs;
        const int32_t errors =
            stagec_run({(*root_ / "src/1").string()}, (*root_ / "tree").string(), &msgs);
        for (const StageMessage& m : msgs) ADD_FAILURE() << stage_message_format(m);
        ASSERT_EQ(errors, 0);
        ASSERT_EQ(stage_set_load((*root_ / "src/1").string(), &stages_, &msgs), 0);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }
    static void Write(const std::string& rel, const std::string& text) {
        std::ofstream(*root_ / rel) << text;
    }
    static std::string Path(const std::string& rel) { return (*root_ / rel).string(); }
    static CheckContext Context() {
        CheckContext c;
        c.data_tree = Path("tree");
        return c;
    }
    static const StageEntry& Stage(int32_t n) {
        for (const StageEntry& s : stages_)
            if (s.n == n) return s;
        static StageEntry none;
        ADD_FAILURE() << "no fixture " << n;
        return none;
    }
    // Runs stagecheck in the fixture folder; returns its exit status, the output in *out.
    static int Command(const std::string& args, std::string* out) {
        const std::string cmd = "cd '" + root_->string() + "' && '" + STAGECHECK_PATH + "' " +
                                args + " > command.log 2>&1";
        const int rc = system(cmd.c_str());
        EXPECT_EQ(read_text_file(Path("command.log"), out), 0);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static fs::path* root_;
    static std::vector<StageEntry> stages_;
};
fs::path* CurveFixtures::root_;
std::vector<StageEntry> CurveFixtures::stages_;

TEST_F(CurveFixtures, TheMeasuresFindThePassingChapterTheEasierStageAndTheLastNotHardest) {
    std::vector<StageFigures> figures;
    std::map<int32_t, StageFigures> by_n;
    for (const StageEntry& s : stages_) {
        StageFigures f;
        std::string err;
        ASSERT_EQ(curve_measure(Context(), s, "", &f, &err), 0) << err;
        EXPECT_TRUE(f.cleared) << s.n;
        EXPECT_TRUE(f.effort_found) << s.n;
        figures.push_back(f);
        by_n[s.n] = f;
    }
    // What the rooms are made for: a farther snack costs more frames and more effort; a wait
    // only frames.
    EXPECT_LT(by_n[13].frames, by_n[11].frames);
    EXPECT_LT(by_n[13].effort, by_n[11].effort);
    EXPECT_LT(by_n[3].effort, by_n[1].effort);
    EXPECT_GT(by_n[3].frames, by_n[1].frames);
    EXPECT_GT(by_n[22].frames, by_n[23].frames);
    EXPECT_GT(by_n[22].effort, by_n[23].effort);
    std::map<std::string, std::string> got = Outcomes(figures);
    for (const auto& kv : got) {
        const std::string expect = kv.first == "1-13"   ? "easier"
                                   : kv.first == "1-22" ? "last"
                                                        : "pass";
        EXPECT_EQ(kv.second, expect) << kv.first;
    }
    EXPECT_EQ(got.size(), (size_t)FIXTURE_STAGES);
}

TEST_F(CurveFixtures, TheCacheKeepsMeasuresUntilTheSolutionChanges) {
    const std::string cache = Path("cache");
    const StageEntry& s = Stage(2);
    StageFigures first, again;
    std::string err, text;
    ASSERT_EQ(curve_measure(Context(), s, cache, &first, &err), 0) << err;
    ASSERT_EQ(read_text_file(cache + "/1-2.txt", &text), 0);
    ASSERT_EQ(text.compare(0, 4, "key "), 0) << text;
    // A figure changed in the cache is what the next run reads: it measures nothing again.
    const std::string key = text.substr(0, text.find('\n') + 1);
    StageFigures planted = first;
    planted.effort = 77777;
    Write("cache/1-2.txt", key + figures_format(planted));
    ASSERT_EQ(curve_measure(Context(), s, cache, &again, &err), 0) << err;
    EXPECT_EQ(again.effort, 77777);
    // Another solution is another key: measured again, and kept.
    StageEntry changed = s;
    changed.replay_file = Path("slow.replay");
    Write("slow.replay", "40\n600 R\n");
    ASSERT_EQ(curve_measure(Context(), changed, cache, &again, &err), 0) << err;
    EXPECT_EQ(again.effort, first.effort);
    EXPECT_EQ(again.frames, first.frames + 40);
    ASSERT_EQ(read_text_file(cache + "/1-2.txt", &text), 0);
    EXPECT_EQ(text.find(key), std::string::npos);
    // A damaged cache file, or one of another stage under the right key, is measured again.
    for (const std::string& bad : {std::string("key 12\nrubbish\n"), key + "set 1\n",
                                   key + figures_format(Fig(1, 3, 1, 1))}) {
        Write("cache/1-2.txt", bad);
        ASSERT_EQ(curve_measure(Context(), s, cache, &again, &err), 0) << err;
        EXPECT_EQ(figures_format(again), figures_format(first));
    }
    // A cache that cannot be written: the measures all the same.
    Write("not-a-folder", "x");
    ASSERT_EQ(curve_measure(Context(), s, Path("not-a-folder/cache"), &again, &err), 0) << err;
    EXPECT_EQ(figures_format(again), figures_format(first));
    // No solution, or one that cannot be read: an error, no figures.
    StageEntry none = s;
    none.replay_file = "";
    EXPECT_EQ(curve_measure(Context(), none, cache, &again, &err), -1);
    none.replay_file = Path("no-such.replay");
    EXPECT_EQ(curve_measure(Context(), none, cache, &again, &err), -1);
    EXPECT_NE(err.find("no-such.replay"), std::string::npos) << err;
}

TEST_F(CurveFixtures, TheCommandJudgesTheCurveAgainstTheListItWrites) {
    std::string out;
    // The lines it writes for the failures are the list that agrees with it.
    ASSERT_EQ(Command("--stages src --data tree --curve --cache cache2 --write-known", &out), 0)
        << out;
    EXPECT_NE(out.find("1-13  curve         easier    "), std::string::npos) << out;
    EXPECT_NE(out.find("1-22  curve         last      "), std::string::npos) << out;
    EXPECT_EQ(out.find(" pass"), std::string::npos) << out;
    Write("known.txt", "# the curve\n" + out);
    ASSERT_EQ(Command("--stages src --data tree --curve --cache cache2 --known known.txt", &out), 0)
        << out;
    EXPECT_NE(out.find("ok: 23 results, 0 disagree"), std::string::npos) << out;
    // A failure left off the list, a listed one that passes, a stage that is not there.
    Write("known.txt", "1-13 curve easier nearer than 1-11\n1-4 curve last was once far\n"
                       "1-30 curve easier no such stage\n");
    EXPECT_EQ(Command("--stages src --data tree --curve --cache cache2 --known known.txt", &out),
              1);
    EXPECT_NE(out.find("FAIL 1-22 curve: last: "), std::string::npos) << out;
    EXPECT_NE(out.find("FAIL 1-4 curve: passes now"), std::string::npos) << out;
    EXPECT_NE(out.find("1-30 is no stage of the sets"), std::string::npos) << out;
    // A stage without a solution is said so, and compared with nothing.
    fs::copy(*root_ / "src", *root_ / "gap", fs::copy_options::recursive);
    fs::remove(*root_ / "gap/1/5.replay");
    ASSERT_EQ(Command("--stages gap --data tree --curve --cache cache2 --write-known", &out), 0)
        << out;
    EXPECT_NE(out.find("1-5   curve         uncleared no solution\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1-13  curve         easier"), std::string::npos) << out;
    // The curve looks at every stage: no labels with it, nor with --copies at once.
    EXPECT_EQ(Command("--stages src --data tree --curve 1-3", &out), 2);
    EXPECT_EQ(Command("--stages src --data tree --curve --copies", &out), 2);
    EXPECT_EQ(Command("--stages src --curve", &out), 2);
}

} // namespace
