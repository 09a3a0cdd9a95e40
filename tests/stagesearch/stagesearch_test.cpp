// The stage solver: solutions of the fixture rooms clear in the runner, a room without one is
// reported as such, prefixes and the rope requirement hold, and the capture check finds a
// global that a restore leaves out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "moves.h"
#include "prove.h"
#include "replay_io.h"
#include "runner_core.h"
#include "search.h"
#include "world.h"

namespace {

SearchOptions Fixture(int32_t n) {
    SearchOptions o;
    o.data_tree = FIXTURE_TREE;
    o.set = 1;
    o.stage = n;
    o.seconds = 30;
    o.workers = 2;
    return o;
}

RunResult Replay(const SearchOptions& o, const std::vector<int32_t>& words) {
    RunOptions ro;
    ro.data_tree = o.data_tree;
    ro.set = o.set;
    ro.stage = o.stage;
    ro.replay = words;
    ro.replay.resize(36000, 0);
    return RunReplay(ro);
}

int32_t Count(const std::vector<int32_t>& words, bool (*pred)(int32_t word, int32_t prev)) {
    int32_t n = 0;
    for (size_t i = 1; i < words.size(); i++)
        if (pred(words[i], words[i - 1])) n++;
    return n;
}
bool RopeShot(int32_t w, int32_t prev) {
    return (w / 10000) % 10 && !((prev / 10000) % 10);
}
bool JumpPush(int32_t w, int32_t prev) {
    return (w / 1000000) % 10 && !((prev / 100000) % 10);
}
bool BadPush(int32_t w, int32_t prev) {
    return (w / 1000000) % 10 && (prev / 100000) % 10;
}

std::string TempPath(const char* name) {
    return std::string("/tmp/stagesearch-test-") + std::to_string(getpid()) + "-" + name;
}

struct SolvableRoom {
    int32_t stage;
    const char* what; // also the test's name
    int32_t min_jumps;
    int32_t min_rope_shots;
};

void PrintTo(const SolvableRoom& room, std::ostream* os) {
    *os << room.what;
}

class SolvableRoomTest : public ::testing::TestWithParam<SolvableRoom> {};

// Each room is solved; the runner clears the solution from a fresh start in the same number
// of frames; the words are ones a recording can hold; they survive the text form.
TEST_P(SolvableRoomTest, SolutionClearsInTheRunner) {
    const SolvableRoom& room = GetParam();
    SearchOptions o = Fixture(room.stage);
    SearchResult r = StageSearch(o);
    ASSERT_TRUE(r.found) << room.what << ": " << r.message;
    EXPECT_GT(r.frames_stepped, 0);
    RunResult run = Replay(o, r.words);
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_TRUE(run.cleared) << room.what;
    EXPECT_EQ(run.frames, r.frames);
    EXPECT_GE(run.jumps, room.min_jumps);
    EXPECT_GE(Count(r.words, JumpPush), room.min_jumps);
    EXPECT_GE(Count(r.words, RopeShot), room.min_rope_shots);
    EXPECT_EQ(Count(r.words, BadPush), 0) << "a push right after a held jump key";

    std::string path = TempPath("room.replay");
    ASSERT_TRUE(WriteTextFile(path, "# solution\n" + ReplayText(r.words)));
    std::vector<int32_t> back;
    int32_t frames = 0;
    std::string err;
    ASSERT_TRUE(ReadReplayText(path, &back, &frames, &err)) << err;
    remove(path.c_str());
    std::vector<int32_t> words(r.words);
    words.resize(back.size(), 0);
    EXPECT_EQ(back, words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SolvableRoomTest,
                         ::testing::Values(SolvableRoom{1, "walk to the snack", 0, 0},
                                           SolvableRoom{2, "jump onto a block", 1, 0},
                                           SolvableRoom{3, "swing over a pit", 0, 1}),
                         [](const ::testing::TestParamInfo<SolvableRoom>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST(StageSearchTest, SealedSnackHasNoSolution) {
    SearchResult r = StageSearch(Fixture(4));
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.exhausted);
    EXPECT_EQ(r.message, "no solution: every reachable state was tried");
    EXPECT_TRUE(r.words.empty());
}

TEST(StageSearchTest, RequiredRopeIsHooked) {
    // The walk room is solved without the rope; asked to, the search hooks the tiles above.
    SearchOptions o = Fixture(1);
    o.require_rope = true;
    SearchResult r = StageSearch(o);
    ASSERT_TRUE(r.found) << r.message;
    EXPECT_GE(Count(r.words, RopeShot), 1);
    EXPECT_TRUE(Replay(o, r.words).cleared);

    // In the glass room nothing holds the rope.
    o = Fixture(2);
    o.require_rope = true;
    r = StageSearch(o);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.exhausted);
}

TEST(StageSearchTest, WithoutTheRopeOnlyTheJumpRoomIsSolved) {
    // The pit is too wide for a jump: without the rope every state is tried in vain.
    SearchOptions o = Fixture(3);
    o.no_rope = true;
    SearchResult r = StageSearch(o);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.exhausted) << r.message;

    o = Fixture(2);
    o.no_rope = true;
    r = StageSearch(o);
    ASSERT_TRUE(r.found) << r.message;
    for (size_t f = 1; f < r.words.size(); f++)
        EXPECT_EQ((r.words[f] / 10000) % 10, 0) << "rope key at frame " << f;
    EXPECT_TRUE(Replay(o, r.words).cleared);
}

// ---- The exhaustive search ----------------------------------------------------------------

ProveOptions ProveFixture(int32_t n, uint32_t banned) {
    ProveOptions o;
    o.data_tree = FIXTURE_TREE;
    o.stage = n;
    o.banned = banned;
    o.max_frames = 40000000;
    return o;
}

TEST(StageProveTest, ProvesWhatTheBeamCannotAndFindsWhatThereIs) {
    // The pit: no rope-free clear, proven by a snack that no reachable state touches.
    ProveResult r = StageProve(ProveFixture(3, VERB_ROPE));
    EXPECT_EQ(r.verdict, PV_NO_CLEAR) << r.message;
    EXPECT_NE(r.message.find("no reachable state touches snack"), std::string::npos) << r.message;
    EXPECT_GT(r.frames_stepped, 0);
    // The sealed box: the same without any ban.
    r = StageProve(ProveFixture(4, 0));
    EXPECT_EQ(r.verdict, PV_NO_CLEAR) << r.message;
    // The jump room without the rope: the clear of fewest moves, which the runner clears.
    r = StageProve(ProveFixture(2, VERB_ROPE));
    ASSERT_EQ(r.verdict, PV_FOUND) << r.message;
    SearchOptions so = Fixture(2);
    RunResult run = Replay(so, r.words);
    EXPECT_TRUE(run.cleared);
    EXPECT_EQ(run.frames, r.frames);
    EXPECT_EQ(Count(r.words, RopeShot), 0);
    // Without jumping it has none.
    EXPECT_EQ(StageProve(ProveFixture(2, VERB_ROPE | VERB_JUMP)).verdict, PV_NO_CLEAR);
}

TEST(StageProveTest, LeavingFarObjectsOutGivesTheExactVerdict) {
    // A lift beside a ledge (room 7), and the same with the snack shut in a box (room 8):
    // leaving the lift out far from its shaft, and trying every moment of it where the player
    // comes near, finds the clear and proves its absence as trying every moment as it comes
    // does, the proof with fewer frames.
    const struct {
        int32_t stage;
        ProveVerdict verdict;
    } cases[] = {{7, PV_FOUND}, {8, PV_NO_CLEAR}};
    for (const auto& c : cases) {
        ProveOptions o = ProveFixture(c.stage, VERB_ROPE);
        ProveResult with = StageProve(o);
        o.moments = false;
        ProveResult exact = StageProve(o);
        EXPECT_EQ(with.verdict, c.verdict) << c.stage << ": " << with.message;
        EXPECT_EQ(exact.verdict, c.verdict) << c.stage << ": " << exact.message;
        if (with.verdict == PV_NO_CLEAR) {
            EXPECT_LT(with.frames_stepped, exact.frames_stepped) << c.stage;
        }
        if (with.verdict == PV_FOUND) {
            RunResult run = Replay(Fixture(c.stage), with.words);
            EXPECT_TRUE(run.cleared) << "a clear found is one the game plays";
            EXPECT_EQ(run.frames, with.frames);
        }
    }
}

TEST(StageProveTest, SpikedBlocksLeftOutOnlyForAProof) {
    // Room 9: a spiked hook block slides along the corridor to the snack. Without the rope it
    // can only hurt, so the proof leaves it out; the clear that then walks through it is
    // searched again with the block, and the one found there is one the game plays.
    ProveResult r = StageProve(ProveFixture(9, VERB_ROPE));
    ASSERT_EQ(r.verdict, PV_FOUND) << r.message;
    RunResult run = Replay(Fixture(9), r.words);
    EXPECT_TRUE(run.cleared);
    EXPECT_FALSE(run.died);
    EXPECT_EQ(run.frames, r.frames);
}

TEST(StageProveTest, AnotherRoomOnlyAndTheBudget) {
    // A room without exits has no other room to clear.
    ProveOptions o = ProveFixture(8, 0);
    o.other_room = true;
    o.banned = VERB_ROPE;
    ProveResult r = StageProve(o);
    EXPECT_EQ(r.verdict, PV_NO_CLEAR) << r.message;
    EXPECT_NE(r.message.find("no room but the start room"), std::string::npos) << r.message;
    // A budget of frames ends the search the same way on any machine.
    o = ProveFixture(3, 0);
    o.max_frames = 20000;
    ProveResult a = StageProve(o), b = StageProve(o);
    EXPECT_EQ(a.verdict, PV_OPEN);
    EXPECT_EQ(a.frames_stepped, b.frames_stepped);
    EXPECT_EQ(a.states, b.states);
    EXPECT_NE(a.message.find("within 20000 frames"), std::string::npos) << a.message;
    // So does a bound on the memory for states, and a room that is not there is an error.
    o.max_frames = 0;
    o.max_bytes = 1 << 20;
    r = StageProve(o);
    EXPECT_EQ(r.verdict, PV_OPEN);
    EXPECT_EQ(r.message, "too many states to try them all");
    r = StageProve(ProveFixture(40, 0));
    EXPECT_EQ(r.verdict, PV_ERROR);
    EXPECT_NE(r.message.find("no room file"), std::string::npos) << r.message;
}

TEST(StageSearchTest, SearchGoesOnFromAPrefix) {
    SearchOptions o = Fixture(3);
    // Thirty frames of walking left first: the solution starts with them.
    o.prefix.assign(31, 1);
    o.prefix[0] = 0;
    SearchResult r = StageSearch(o);
    ASSERT_TRUE(r.found) << r.message;
    ASSERT_GT(r.words.size(), 31u);
    for (int32_t f = 1; f <= 30; f++) EXPECT_EQ(r.words[f], 1) << "frame " << f;
    EXPECT_TRUE(Replay(o, r.words).cleared);
}

TEST(StageSearchTest, PrefixThatClearsOrDiesEndsTheSearch) {
    // Walking right clears the walk room within 200 frames: that is the solution.
    SearchOptions o = Fixture(1);
    o.prefix.assign(201, 10);
    o.prefix[0] = 0;
    SearchResult r = StageSearch(o);
    ASSERT_TRUE(r.found) << r.message;
    EXPECT_EQ(r.rounds, 0);
    EXPECT_TRUE(Replay(o, r.words).cleared);
    EXPECT_EQ(r.frames, Replay(o, r.words).frames);
    // With the rope required it is not.
    o.require_rope = true;
    r = StageSearch(o);
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.message.find("without a rope hook"), std::string::npos) << r.message;

    // Walking right in the pit room falls in.
    o = Fixture(3);
    o.prefix.assign(301, 10);
    o.prefix[0] = 0;
    r = StageSearch(o);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.error);
    EXPECT_NE(r.message.find("dies"), std::string::npos) << r.message;
}

TEST(StageSearchTest, MissingRoomIsAnError) {
    SearchOptions o = Fixture(40); // past the fixture rooms
    SearchResult r = StageSearch(o);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.error);
    EXPECT_NE(r.message.find("no room file"), std::string::npos) << r.message;
}

// The capture holds every global a frame uses: a run that leaves on detours and comes back
// through restores matches a straight run frame for frame, over a two-room solution with
// lifts. Leaving one global out of the restore is caught and named.
TEST(WorldTest, RestoredRunMatchesStraightRun) {
    std::vector<int32_t> words;
    int32_t frames = 0;
    std::string err;
    ASSERT_TRUE(ReadReplayText(std::string(FIXTURE_SOURCES) + "/1/5.replay", &words, &frames, &err))
        << err;
    std::vector<int32_t> checks, detour;
    for (int32_t f = 1; f <= frames; f += 13) checks.push_back(f);
    for (int32_t i = 0; i < 30; i++) detour.push_back(i == 5 ? 1110010 : 10110);
    std::string what;
    EXPECT_EQ(WorldCheckRestore(FIXTURE_TREE, 1, 5, words, checks, detour, &what, &err), 0)
        << what << err;

    for (const char* global : {"player", "item", "rand state"}) {
        what.clear();
        int32_t f =
            WorldCheckRestore(FIXTURE_TREE, 1, 5, words, checks, detour, &what, &err, global);
        EXPECT_GT(f, 0) << global;
        EXPECT_EQ(what.rfind(global, 0), 0u) << global << ": " << what;
    }
}

TEST(WorldTest, DiffNamesTheWord) {
    std::string err;
    ASSERT_TRUE(WorldOpen(FIXTURE_TREE, 1, 1, &err)) << err;
    std::vector<char> a(WorldBytes()), b(WorldBytes());
    WorldCapture(a.data());
    EXPECT_EQ(WorldStep(10), WO_PLAY);
    EXPECT_EQ(WorldStep(10), WO_PLAY);
    WorldCapture(b.data());
    EXPECT_EQ(WorldDiff(a.data(), b.data()), "player[0]: 64 / 66");
    WorldRestore(a.data());
    WorldCapture(b.data());
    EXPECT_EQ(WorldDiff(a.data(), b.data()), "");
    WorldClose();
}

} // namespace
