// The stage checks on small fixtures: the list of known failures and how an outcome stands
// against it, the chapter verbs, rooms compared as grids of classes, names, and the search
// checks on the stagesearch fixture rooms (a room that needs the rope, one that does not, a
// two-room hall whose east room can be cleared first, a solution padded far past the
// shortest route).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "moves.h"
#include "replay_io.h"
#include "runner_core.h"
#include "stagecheck.h"

namespace fs = std::filesystem;

namespace {

// ---- The list of known failures ------------------------------------------------------------

TEST(KnownFailures, ReadsLinesAndRefusesBadOnes) {
    std::vector<KnownFailure> k;
    std::string err;
    ASSERT_EQ(known_failures_parse("# a comment\n\n1-12 rope cleared  the updrafts carry you up  "
                                   "# why\n2-3 verb:jumpoff open not proven\n",
                                   &k, &err),
              0)
        << err;
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].set, 1);
    EXPECT_EQ(k[0].n, 12);
    EXPECT_EQ(k[0].check, "rope");
    EXPECT_EQ(k[0].outcome, "cleared");
    EXPECT_EQ(k[0].reason, "the updrafts carry you up");
    EXPECT_EQ(k[0].line, 3);
    EXPECT_EQ(k[1].check, "verb:jumpoff");
    const char* bad[] = {
        "1-12 rope cleared\n",                   // no reason
        "1-51 rope cleared x\n",                 // no such stage number
        "3-1 rope cleared x\n",                  // no such set
        "1-01 rope cleared x\n",                 // a leading zero
        "1-2 ropes cleared x\n",                 // no such check
        "1-2 verb:fly cleared x\n",              // no such verb
        "1-2 verb:rope,jump open x\n",           // one verb a line
        "1-2 rope failed x\n",                   // no such outcome
        "1-2 rope open x\n1-2 rope cleared y\n", // twice
    };
    for (const char* b : bad) {
        err.clear();
        EXPECT_EQ(known_failures_parse(b, &k, &err), -1) << b;
        EXPECT_NE(err.find("line "), std::string::npos) << b;
    }
}

TEST(KnownFailures, AnOutcomeAgreesOnlyWithWhatTheListSays) {
    std::vector<KnownFailure> k;
    std::string err;
    ASSERT_EQ(known_failures_parse("1-5 route short a padded solution\n", &k, &err), 0);
    auto result = [](int32_t n, const char* check, const char* outcome) {
        CheckResult r;
        r.set = 1;
        r.n = n;
        r.check = check;
        r.outcome = outcome;
        r.detail = "figures";
        return r;
    };
    // A pass that is not listed, a failure listed with its outcome: nothing to say.
    EXPECT_EQ(known_failures_judge(result(6, "route", "pass"), k), "");
    EXPECT_EQ(known_failures_judge(result(5, "route", "short"), k), "");
    // A listed stage that passes now: the line must go.
    EXPECT_NE(known_failures_judge(result(5, "route", "pass"), k).find("take the line off"),
              std::string::npos);
    // A new failure, and a listed one that fails another way.
    EXPECT_NE(known_failures_judge(result(6, "route", "short"), k).find("known-failures.txt"),
              std::string::npos);
    EXPECT_NE(known_failures_judge(result(5, "route", "unused"), k).find("expects short"),
              std::string::npos);
    EXPECT_NE(known_failures_judge(result(5, "rope", "cleared"), k), "");
}

TEST(ChapterVerbs, OneLinePerChapterStage) {
    std::map<std::string, uint32_t> v;
    std::string err;
    ASSERT_EQ(chapter_verbs_parse("# c\n1-11 rope,jumpoff # chapter 2\n1-21 diagonal\n", &v, &err),
              0);
    EXPECT_EQ(v["1-11"], (uint32_t)(VERB_ROPE | VERB_JUMPOFF));
    EXPECT_EQ(v["1-21"], (uint32_t)VERB_DIAGONAL);
    EXPECT_EQ(chapter_verbs_parse("1-11 fly\n", &v, &err), -1);
    EXPECT_EQ(chapter_verbs_parse("1-11\n", &v, &err), -1);
    EXPECT_EQ(chapter_verbs_parse("1-11 rope\n1-11 jump\n", &v, &err), -1);
}

// ---- Rooms as classes ----------------------------------------------------------------------

// A framed room (hook tiles 100 round the edge) with a staircase of hook tiles and a lift.
StageRoom Staircase() {
    StageRoom r{};
    for (int c = 0; c < MAP_COLS; c++) r.back[c] = r.back[15 * MAP_COLS + c] = 100;
    for (int row = 0; row < MAP_ROWS; row++)
        r.back[row * MAP_COLS] = r.back[row * MAP_COLS + 19] = 100;
    for (int k = 0; k < 6; k++) r.back[(13 - k) * MAP_COLS + 3 + 2 * k] = 105;
    r.objects[8 * MAP_COLS + 15] = OBJ_LIFT_V;
    return r;
}

StageRoom Shifted(const StageRoom& a, int dx, bool mirror) {
    StageRoom b{};
    for (int row = 0; row < GRID_ROWS; row++)
        for (int c = 0; c < MAP_COLS; c++) {
            int to = mirror ? MAP_COLS - 1 - c + dx : c + dx;
            if (to < 0 || to >= MAP_COLS) continue;
            if (row < MAP_ROWS) b.back[row * MAP_COLS + to] = a.back[row * MAP_COLS + c];
            b.objects[row * MAP_COLS + to] = a.objects[row * MAP_COLS + c];
        }
    return b;
}

TEST(ClassLikeness, SeesThroughShiftsMirrorsAndTileStyles) {
    const StageRoom a = Staircase();
    const ClassGrid ga = class_grid(a);
    Likeness same = class_likeness(ga, ga, 3);
    EXPECT_EQ(same.differ, 0);
    EXPECT_EQ(same.occupied, 20 + 20 + 14 + 14 + 6 + 1);
    // The staircase alone moved one column right, the frame kept: found at shift 1.
    StageRoom moved = a;
    for (int k = 0; k < 6; k++) {
        moved.back[(13 - k) * MAP_COLS + 3 + 2 * k] = 0;
        moved.back[(13 - k) * MAP_COLS + 4 + 2 * k] = 105;
    }
    Likeness m = class_likeness(ga, class_grid(moved), 0);
    EXPECT_EQ(m.differ, 12) << "unshifted, the six steps differ twice each";
    // Re-skinned in the other tile style and the glass-free plank kind: still the same classes.
    StageRoom skin = a;
    for (int32_t& v : skin.back)
        if (v >= 100 && v <= 118) v += 100;
    EXPECT_EQ(class_likeness(ga, class_grid(skin), 3).differ, 0);
    // A mirrored copy shifted by two: nothing differs once mirrored back, but the shifted frame.
    Likeness mir = class_likeness(ga, class_grid(Shifted(a, 0, true)), 3);
    EXPECT_EQ(mir.differ, 0) << mir.how;
    EXPECT_NE(mir.how.find("mirrored"), std::string::npos);
    // Glass is no solid tile, an updraft no empty one.
    StageRoom glass = a;
    for (int k = 0; k < 6; k++) glass.back[(13 - k) * MAP_COLS + 3 + 2 * k] = 119;
    EXPECT_EQ(class_likeness(ga, class_grid(glass), 0).differ, 6);
}

TEST(ClassLikeness, ANearCopyHasFewerThanFortyPercentDiffering) {
    EXPECT_TRUE(is_class_copy({100, 39, ""}));
    EXPECT_FALSE(is_class_copy({100, 40, ""}));
    EXPECT_FALSE(is_class_copy({0, 0, ""}));
}

TEST(StageNames, TitleCase) {
    struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"First Steps", true},
        {"Over the Top", true},
        {"Going Up", true},
        {"Needle's Eye", true},
        {"The Long Hall", true},
        {"Summit of Ropes", true},
        {"Frost garden", false},
        {"The sluice", false},
        {"Lift And Swing", false},
        {"Moon Bridge, west tower", false},
        {"Cloud Tower, Upper Hall", true},
        {"the Top", false},
        {"", false},
        {"Room 12", true},
    };
    for (auto& c : cases) EXPECT_EQ(is_title_case(c.name), c.ok) << c.name;
}

TEST(StageNames, UniqueWithinASetWhateverTheCase) {
    std::vector<StageEntry> s(4);
    const char* names[] = {"Glass Gallery", "Glass gallery", "Glass Gallery", "Lone Hook"};
    const int32_t sets[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; i++) {
        s[i].set = sets[i];
        s[i].n = i + 1;
        s[i].name = names[i];
    }
    std::vector<CheckResult> r = check_copies_and_names(s);
    std::vector<std::string> outcomes;
    for (const CheckResult& c : r)
        if (c.check == "name") outcomes.push_back(c.outcome);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"pass", "duplicate", "pass", "pass"}));
}

// ---- The search checks on the fixture rooms ------------------------------------------------

class SearchChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<StageMessage> msgs;
        ASSERT_EQ(stage_set_load(std::string(FIXTURE_SOURCES) + "/1", &stages_, &msgs), 0);
        ctx_.data_tree = FIXTURE_TREE;
        ctx_.out_dir = "/tmp/stagecheck-test-" + std::to_string(getpid());
        ctx_.budget.route_beams = {50, 200};
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(ctx_.out_dir, ec);
    }
    const StageEntry& Stage(int32_t n) {
        for (const StageEntry& s : stages_)
            if (s.n == n) return s;
        static StageEntry none;
        ADD_FAILURE() << "no fixture " << n;
        return none;
    }
    static const CheckResult* Find(const std::vector<CheckResult>& r, const std::string& check) {
        for (const CheckResult& c : r)
            if (c.check == check) return &c;
        return nullptr;
    }
    std::vector<StageEntry> stages_;
    CheckContext ctx_;
};

TEST_F(SearchChecks, TheRopeIsProvenNeededOrAClearWithoutItIsWrittenDown) {
    // Room 3: a pit too wide to jump, hook tiles above it.
    std::vector<CheckResult> r = check_stage(ctx_, Stage(3));
    const CheckResult* rope = Find(r, "rope");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->outcome, "pass") << rope->detail;
    EXPECT_NE(rope->detail.find("every reachable state was tried"), std::string::npos);
    // Room 1: walk right to the snack. Asked to teach the rope, it clears without it.
    ctx_.verbs["1-1"] = VERB_ROPE | VERB_JUMP;
    r = check_stage(ctx_, Stage(1));
    const CheckResult* verb = Find(r, "verb:rope");
    ASSERT_NE(verb, nullptr);
    EXPECT_EQ(verb->outcome, "cleared") << verb->detail;
    ASSERT_FALSE(verb->replay.empty());
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    ASSERT_TRUE(ReadReplayText(verb->replay, &words, &frames, &err)) << err;
    RunOptions o;
    o.data_tree = FIXTURE_TREE;
    o.stage = 1;
    o.replay = words;
    RunResult run = RunReplay(o);
    EXPECT_TRUE(run.cleared) << "the replay written clears the room";
    EXPECT_EQ(run.hooks, 0);
    EXPECT_EQ(Find(r, "verb:jump")->outcome, "cleared");
    EXPECT_EQ(Find(r, "rope"), nullptr) << "normal stages 1 and 2 need no rope";
}

TEST_F(SearchChecks, AJumpRoomCannotBeClearedWithoutJumping) {
    // Room 2: a snack on a block two tiles high under a glass roof the rope passes.
    ctx_.verbs["1-2"] = VERB_JUMP;
    std::vector<CheckResult> r = check_stage(ctx_, Stage(2));
    const CheckResult* verb = Find(r, "verb:jump");
    ASSERT_NE(verb, nullptr);
    EXPECT_EQ(verb->outcome, "pass") << verb->detail;
}

TEST_F(SearchChecks, TheEastRoomOfTheLiftHallIsClearedFromTheWestRoomsStart) {
    // Room 5's exit leads into room 6, which the search clears first.
    ctx_.budget.room_frames = 1000000;
    std::vector<CheckResult> r = check_stage(ctx_, Stage(5));
    const CheckResult* other = Find(r, "other-room");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->outcome, "cleared") << other->detail;
    ASSERT_FALSE(other->replay.empty());
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    ASSERT_TRUE(ReadReplayText(other->replay, &words, &frames, &err)) << err;
    RunOptions o;
    o.data_tree = FIXTURE_TREE;
    o.stage = 5;
    o.replay = words;
    RunResult run = RunReplay(o);
    EXPECT_TRUE(run.cleared);
    EXPECT_EQ(run.rooms.back(), 6);
    // A room without exits has no other room.
    EXPECT_EQ(Find(check_stage(ctx_, Stage(2)), "other-room")->detail, "no exit");
}

TEST_F(SearchChecks, ASolutionPaddedFarPastTheShortestRouteIsCaught) {
    // Room 1 walked in 40 frames after standing still for 400.
    const std::string padded = ctx_.out_dir + "-padded.replay";
    ASSERT_TRUE(WriteTextFile(padded, "400\n200 R\n"));
    StageEntry s = Stage(1);
    s.replay_file = padded;
    std::vector<CheckResult> r = check_stage(ctx_, s);
    fs::remove(padded);
    const CheckResult* route = Find(r, "route");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->outcome, "short") << route->detail;
    EXPECT_FALSE(route->replay.empty());
    EXPECT_EQ(Find(r, "own-room")->outcome, "pass") << Find(r, "own-room")->detail;
    // The shortest route of room 1 walks right: a solution of about that length passes.
    ASSERT_TRUE(WriteTextFile(padded, "200 R\n"));
    r = check_stage(ctx_, s);
    fs::remove(padded);
    EXPECT_EQ(Find(r, "route")->outcome, "pass") << Find(r, "route")->detail;
}

TEST_F(SearchChecks, ASolutionThatEndsInAnotherRoomIsSaidSo) {
    // Room 6's solution is the search's clear of it from room 5's start: it ends in room 6.
    std::vector<CheckResult> found = check_stage(ctx_, Stage(5));
    const CheckResult* other = Find(found, "other-room");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->outcome, "cleared") << other->detail;
    StageEntry s = Stage(5);
    s.replay_file = other->replay;
    std::vector<CheckResult> r = check_stage(ctx_, s);
    EXPECT_EQ(Find(r, "own-room")->outcome, "elsewhere") << Find(r, "own-room")->detail;
}

} // namespace
