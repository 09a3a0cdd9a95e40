// Compact replay text: expansion into frame words, its refusals, and the way back to text.
#include "stagec.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The buffer starts at -7 so that a word left unwritten shows up where a test expects 0. EXPECT is
// used because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<int32_t> expand(const std::string& text, int32_t* frames, StageMessage* err) {
    std::vector<int32_t> w(REPLAY_WORDS, -7);
    EXPECT_EQ(replay_expand("r.replay", text, w.data(), frames, err), 0)
        << stage_message_format(*err);
    return w;
}

// A frame word is a sum with one decimal digit per key. In 1110101, L gives 1, U and G together
// 10100, the held jump 100000 and its push 1000000.
TEST(ReplayText, LinesExpandToFrameWords) {
    struct Case {
        const char* text;
        std::vector<int32_t> words; // frames 1.. ; everything after is 0
    };
    const std::vector<Case> cases = {
        {"3 R\n", {10, 10, 10}},
        {"1 L\n", {1}},
        {"2 U G\n1 D\n", {10100, 10100, 1000}},
        // The jump push belongs to the line's first frame; the key stays held.
        {"3 R J+\n", {1100010, 100010, 100010}},
        {"1 J+\n1 J+\n", {1100000, 1100000}},
        {"2 J\n", {100000, 100000}},
        {"2\n1 L U G J+\n", {0, 0, 1110101}},
        {"# a comment\n\n  2 R   # walk\n1 =1111111\n", {10, 10, 1111111}},
        {"1 =-3\r\n", {-3}},
    };
    for (const Case& c : cases) {
        int32_t frames = 0;
        StageMessage err{};
        std::vector<int32_t> w = expand(c.text, &frames, &err);
        EXPECT_EQ(frames, int32_t(c.words.size())) << c.text;
        EXPECT_EQ(w[0], 0) << c.text; // word 0 is never played
        // Frame 1 is stored in w[1], hence the shift by one.
        for (size_t i = 0; i < c.words.size(); i++) EXPECT_EQ(w[i + 1], c.words[i]) << c.text;
        for (size_t i = c.words.size() + 1; i < size_t(REPLAY_WORDS); i++)
            if (w[i] != 0) {
                ADD_FAILURE() << c.text << ": word " << i << " = " << w[i];
                // One failure per case is enough; a wrong tail could otherwise report tens of
                // thousands of words.
                break;
            }
    }
}

// The first line fills words 1 to 35998 and the second takes 35999, the last frame allowed.
TEST(ReplayText, LongestReplayFillsTheBufferExactly) {
    int32_t frames = 0;
    StageMessage err{};
    std::vector<int32_t> w = expand("35998 R\n1 L\n", &frames, &err);
    EXPECT_EQ(frames, 35999);
    EXPECT_EQ(w[35998], 10);
    EXPECT_EQ(w[35999], 1);
}

// Places read file:line:column, counted from 1. A bad item is reported at its own column, so X in
// "4 R X" is at 5, while keys that clash with each other are reported at the start of the line.
TEST(ReplayText, BadLinesAreRefusedWithTheirPlace) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"R 3\n", "r.replay:1:1: expected a frame count, found 'R'"},
        {"1 R\n0 L\n", "r.replay:2:1: a frame count is at least 1"},
        {"4 R X\n", "r.replay:1:5: unknown key 'X' (L, R, U, D, G, J, J+ or =WORD)"},
        {"4 r\n", "r.replay:1:3: unknown key 'r' (L, R, U, D, G, J, J+ or =WORD)"},
        {"2 L R\n", "r.replay:1:1: L and R cannot be held together (the game records left only)"},
        {"2 U D\n", "r.replay:1:1: U and D cannot be held together (the game records up only)"},
        {"2 G G\n", "r.replay:1:5: key 'G' given twice"},
        {"2 J J+\n", "r.replay:1:5: key 'J+' given twice"},
        {"2 R =10\n", "r.replay:1:5: a raw word '=N' stands alone on its line"},
        {"2 =1x\n", "r.replay:1:3: bad raw word '=1x'"},
        {"35999 R\n1 R\n",
         "r.replay:2:1: the replay runs past frame 35999, the last a replay holds"},
        {"99999999999 R\n", "r.replay:1:1: expected a frame count, found '99999999999'"},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> w(REPLAY_WORDS);
        int32_t frames = 0;
        StageMessage err{};
        EXPECT_EQ(replay_expand("r.replay", c.first, w.data(), &frames, &err), -1) << c.first;
        EXPECT_EQ(stage_message_format(err), c.second) << c.first;
    }
}

TEST(ReplayText, CompactTextExpandsToTheSameWords) {
    // A recording-like buffer: runs of keys, jump pushes followed by held frames, odd words.
    std::vector<int32_t> w(REPLAY_WORDS, 0);
    // A fixed seed repeats the same buffer on each run with the same C library.
    srand(7);
    const int32_t keys[] = {0, 1, 10, 100, 1000, 10000, 10010, 10101, 100000, 100001, 110010};
    int32_t i = 1;
    while (i < 5000) {
        int32_t k = keys[rand() % 11];
        int32_t run = 1 + rand() % 40;
        // Only keys with the jump digit set, such as 110010, can get a push. It goes on the run's
        // first frame alone, as J+ does: three frames of 100001 become 1100001, 100001, 100001.
        bool push = (k / RP_JUMP) % 10 && rand() % 2;
        // The second condition cuts the last run at word 5000; everything from there on stays 0.
        for (int32_t j = 0; j < run && i < 5000; j++, i++)
            w[size_t(i)] = k + (push && j == 0 ? RP_JUMP_PUSH : 0);
    }
    w[100] = 11;      // left and right together: only a raw word says it
    w[101] = 1000000; // a push without the key held
    w[102] = -5;
    std::string text = replay_compact(w.data());
    // Filled with -1, so the comparison with w also proves that word 0 and the zero tail were
    // written.
    std::vector<int32_t> back(REPLAY_WORDS, -1);
    int32_t frames = 0;
    StageMessage err{};
    ASSERT_EQ(replay_expand("r.replay", text, back.data(), &frames, &err), 0)
        << stage_message_format(err);
    EXPECT_EQ(back, w);
    EXPECT_NE(text.find("1 =11\n"), std::string::npos);
    // The limit is 15000 characters, three per frame. A run of 20 equal frames costs one short
    // line, where a line per frame would cost 20.
    EXPECT_LT(text.size(), size_t(5000 * 3)); // run lengths, not one line per frame
}

} // namespace
