// Fixtures of the scene tests: a prepared config record and sound slots, frame stepping,
// small stage files, and a journal of the files the game puts in place.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "headless.h"
#include "util_snd.h"

// A headless test with the config record at this build's defaults as a program start leaves
// it (all stages and the extras open), sound slots holding short silent sounds, effects
// stopped and the scene number 1.
class SceneTest : public HeadlessTest {
  protected:
    void SetUp() override;
};

// Opens the audio device again with every test sound loaded, or all but music slot 0 (as
// without "sound/bgm/01.ogg").
void ReloadTestSounds(bool first_music);

// One frame of a scene loop without flip and wait: the keys function acts on the input read
// at the end of the previous frame; the draw function ends with KeyInput, which reads `held`.
void Frame(void (*keys)(), void (*drow)(), std::initializer_list<int> held = {});
// Pushes the buttons for one frame and releases them: after it the keys function has acted
// on the push exactly once.
void Tap(void (*keys)(), void (*drow)(), std::initializer_list<int> buttons);

// 1 when an effect slot has been started since the last soundStopSeAll.
bool EffectStarted(int slot);

// The digit drawn from a fixture font at screen cell (x, y): the font sheet's digit cell d is
// filled with palette index d + 1; returns -1 for anything else.
void WriteDigitFont(const std::string& path);
int DigitAt(int x, int y);
// `count` digits from x, 10 pixels apart, as a number; -1 when a cell holds no digit.
long DigitsAt(int x, int y, int count);

// ---- Stage fixtures -------------------------------------------------------------------------
struct StageFixture {
    int set = 1;
    int n = 1;
    int start_col = 2; // the player starts at x = 32 * start_col
    int start_row = 1; // and y = 32 * start_row - 16 (1: on the bottom row)
    bool floor = true; // a floor of tile 100 along the bottom row, walls at both sides
    std::vector<std::pair<int, int>> snacks; // (column, row) of 32-pixel snacks (code 101)
};
void WriteStage(const StageFixture& s);

// The work save a title start writes for a new run of stage n of set `set`.
void WriteWorkSave(int set, int n);

// ---- Running the action scene ---------------------------------------------------------------
struct ActionRun {
    int frames = 0;       // frames run until the scene ended (or the limit)
    int clear_frame = -1; // the first frame that ended in the cleared state
    int death_frame = -1; // the first frame that ended in the dying state
    int32_t jumps = -1;   // Jump_counts when the scene ended
    bool ended = false;   // the scene ended by itself within the limit
};
// act_init, then frames of act_step_frame until the scene ends or `max_frames` have run, then
// act_relese. `input(frame)` (frames count from 1) gives the buttons held at the end of that
// frame, which the next frame acts on.
ActionRun RunAction(const std::function<std::vector<int>(int)>& input, int max_frames = 4000);

// Input of a recorded attempt at the standard fixture stage: jump pushed and held for three
// frames of play, then right held until the snack is eaten.
std::vector<int> StandardAttempt(int frame);

// ---- File journal ---------------------------------------------------------------------------
// Names of files put in place (created and closed, or renamed into) in the watched directories,
// in the order the kernel reported them.
class FileJournal {
  public:
    explicit FileJournal(const std::vector<std::string>& dirs);
    ~FileJournal();
    std::vector<std::string> Names(); // "dir/name", temporary files left out
  private:
    int fd_ = -1;
    std::vector<std::pair<int, std::string>> watches_;
    std::vector<std::string> names_;
};
