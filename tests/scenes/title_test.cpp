// The title scene: menu, stage choice, hidden set, player look, starts, logo and records.
#include <SDL.h>
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "act/act.h"
#include "fixtures.h"
#include "notice.h"
#include "save_faults.h"
#include "title.h"

class TitleTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        gameflag[CFG_RESTORE_STAGE] = -1;
    }
    void Init() { title_init(); }
    void F(std::initializer_list<int> held = {}) { Frame(title_keys, title_drow, held); }
    void T(std::initializer_list<int> buttons) { Tap(title_keys, title_drow, buttons); }
    // Pushes read at the end of the previous frame, acted on by one keys step.
    void Keys(std::initializer_list<int> buttons) {
        HoldButtons({});
        KeyInput();
        HoldButtons(buttons);
        KeyInput();
        title_keys();
    }
};

// ---- Cursor, stage and scope ----------------------------------------------------------------

TEST_F(TitleTest, CursorWrapsWithAndWithoutTheExtras) {
    struct {
        int32_t extras, from;
        int key;
        int32_t to;
    } cases[] = {{0, 0, BTN_UP, 4},  {0, 4, BTN_DOWN, 0},  {0, 2, BTN_UP, 1},    {1, 0, BTN_UP, -1},
                 {1, -1, BTN_UP, 4}, {1, 4, BTN_DOWN, -1}, {1, -1, BTN_DOWN, 0}, {2, 0, BTN_UP, 4}};
    for (auto& c : cases) {
        gameflag[CFG_EXTRAS] = c.extras;
        Init();
        title::mode = c.from;
        Keys({c.key});
        EXPECT_EQ(title::mode, c.to) << "extras " << c.extras << " from " << c.from;
        EXPECT_TRUE(EffectStarted(5));
        title_relese();
    }
}

TEST_F(TitleTest, StageChoiceWrapsAtTheOpenStagesAndFifty) {
    struct {
        int32_t stage, open;
        int key;
        int32_t want;
    } cases[] = {
        {1, 50, BTN_LEFT, 50},
        {1, 30, BTN_LEFT, 30},
        {1, 70, BTN_LEFT, 50},
        {10, 50, BTN_LEFT, 9},
        {50, 50, BTN_RIGHT, 1},
        {30, 30, BTN_RIGHT, 1},
        {30, 70, BTN_RIGHT, 31},
        {50, 70, BTN_RIGHT, 1},
        {12, 50, BTN_RIGHT, 13},
        // A stored stage number can be anything; it steps without overflow.
        {INT_MIN, 50, BTN_LEFT, 50},
        {INT_MAX, 50, BTN_RIGHT, 1},
        {-5, 50, BTN_RIGHT, -4},
    };
    for (auto& c : cases) {
        Init();
        gameflag[CFG_STAGE] = c.stage;
        gameflag[CFG_STAGE_OPEN] = c.open;
        Keys({c.key});
        EXPECT_EQ(gameflag[CFG_STAGE], c.want) << c.stage << " open " << c.open;
        title_relese();
    }
}

// A pad whose cross reports as a hat, opened by the game as its first joystick and read through
// its own device read, as it reads a real pad. With classic SDL it is a device file: SDL's Linux
// joystick driver reads the kernel's joystick protocol (8-byte events: time, value, type,
// number) and, told that the device has 2 axes and 1 hat, takes axes 2 and 3 of the file as the
// hat's x and y. sdl12-compat reads its joysticks from SDL 2, which knows no such file: there
// the pad is one of SDL 2's virtual joysticks, attached in the SDL 2 the compat has loaded
// before the game's joystick start lists the pads.
class HatPad {
  public:
    explicit HatPad(const std::string& dir) : path_(dir + "/js0") {
        // sdl12-compat reports 1.2.50 or later; classic SDL is 1.2.15 (its process may hold an
        // SDL 2 as well, which SDL_mixer's music libraries load).
        if (SDL_Linked_Version()->patch >= 50) {
            sdl2_ = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
            bad_sdl2_ = !sdl2_;
        }
        if (sdl2_ && !FindSdl2()) {
            dlclose(sdl2_);
            sdl2_ = nullptr;
            bad_sdl2_ = true;
        }
        if (!sdl2_) WriteBytes(path_, {});
        Reopen(true);
    }
    ~HatPad() {
        Reopen(false);
        if (sdl2_) dlclose(sdl2_);
    }
    // The game opened it as a pad with one hat.
    bool open() const {
        if (bad_sdl2_ || SDL_NumJoysticks() != 1 || !SDL_JoystickOpened(0)) return false;
        SDL_Joystick* j = SDL_JoystickOpen(0); // the game's own, one more reference
        const int hats = SDL_JoystickNumHats(j);
        SDL_JoystickClose(j);
        return hats == 1;
    }
    // -1, 0 or 1 on each axis of the hat (x right, y down).
    void Hat(int x, int y) {
        if (sdl2_) {
            const uint8_t v = (uint8_t)((x > 0 ? SDL_HAT_RIGHT : x < 0 ? SDL_HAT_LEFT : 0) |
                                        (y > 0 ? SDL_HAT_DOWN : y < 0 ? SDL_HAT_UP : 0));
            ASSERT_EQ(set_hat_(virtual_, 0, v), 0);
            return;
        }
        FILE* f = fopen(path_.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        for (int axis = 2; axis <= 3; axis++) {
            const int v = (axis == 2 ? x : y) * 32767;
            const uint8_t e[8] = {
                0, 0, 0, 0, (uint8_t)v, (uint8_t)(v >> 8), 2 /* axis */, (uint8_t)axis};
            fwrite(e, 1, sizeof e, f);
        }
        fclose(f);
    }

  private:
    // The SDL 2 calls the virtual pad needs (SDL 2.0.14 and later); SDL 2's joystick flag has
    // the value of SDL 1.2's.
    bool FindSdl2() {
        init_ = reinterpret_cast<int (*)(uint32_t)>(dlsym(sdl2_, "SDL_InitSubSystem"));
        quit_ = reinterpret_cast<void (*)(uint32_t)>(dlsym(sdl2_, "SDL_QuitSubSystem"));
        attach_ = reinterpret_cast<int (*)(int, int, int, int)>(
            dlsym(sdl2_, "SDL_JoystickAttachVirtual"));
        detach_ = reinterpret_cast<int (*)(int)>(dlsym(sdl2_, "SDL_JoystickDetachVirtual"));
        open_ = reinterpret_cast<void* (*)(int)>(dlsym(sdl2_, "SDL_JoystickOpen"));
        close_ = reinterpret_cast<void (*)(void*)>(dlsym(sdl2_, "SDL_JoystickClose"));
        set_hat_ = reinterpret_cast<int (*)(void*, int, uint8_t)>(
            dlsym(sdl2_, "SDL_JoystickSetVirtualHat"));
        return init_ && quit_ && attach_ && detach_ && open_ && close_ && set_hat_;
    }
    void Reopen(bool with_pad) {
        closePAD();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (sdl2_) {
            if (virtual_) {
                close_(virtual_);
                detach_(index_);
                quit_(SDL_INIT_JOYSTICK);
                virtual_ = nullptr;
            }
            // Our own start of SDL 2's joysticks keeps the pad when the compat quits them.
            if (with_pad && init_(SDL_INIT_JOYSTICK) == 0) {
                index_ = attach_(0 /* any type */, 2, 10, 1);
                virtual_ = index_ >= 0 ? open_(index_) : nullptr;
                if (!virtual_) quit_(SDL_INIT_JOYSTICK);
            }
        } else if (with_pad) {
            setenv("SDL_JOYSTICK_DEVICE", path_.c_str(), 1);
            setenv("SDL_LINUX_JOYSTICK", ("'" + path_ + "' 2 1 0").c_str(), 1);
        } else {
            unsetenv("SDL_JOYSTICK_DEVICE");
            unsetenv("SDL_LINUX_JOYSTICK");
        }
        initPAD();
    }
    std::string path_;
    void* sdl2_ = nullptr; // SDL 2 as sdl12-compat loaded it; null with classic SDL
    bool bad_sdl2_ = false;
    int (*init_)(uint32_t) = nullptr;
    void (*quit_)(uint32_t) = nullptr;
    int (*attach_)(int, int, int, int) = nullptr;
    int (*detach_)(int) = nullptr;
    void* (*open_)(int) = nullptr;
    void (*close_)(void*) = nullptr;
    int (*set_hat_)(void*, int, uint8_t) = nullptr;
    int index_ = -1;
    void* virtual_ = nullptr; // the virtual pad, SDL 2's SDL_Joystick
};

// Frames of the title loop with the real devices: keys, draw (which reads the devices), and
// the frame end, whose event poll updates SDL's joystick state. Stops early once `done` holds.
template <typename Done> void RunTitleFrames(int max_frames, Done done) {
    for (int i = 0; i < max_frames && !done(); i++) {
        title_keys();
        title_drow();
        FPSWait();
    }
}

TEST_F(TitleTest, HatMovesTheCursorAndTheStage) {
    HatPad pad(dir_);
    ASSERT_TRUE(pad.open()) << "SDL did not open the device file as a pad with a hat";
    ReleaseInput();
    Init();
    ASSERT_EQ(title::mode, 0);
    pad.Hat(0, 1); // down
    RunTitleFrames(10, [] { return title::mode != 0; });
    EXPECT_EQ(title::mode, 1);
    RunTitleFrames(5, [] { return false; }); // held: no repeat
    EXPECT_EQ(title::mode, 1);
    pad.Hat(0, 0);
    RunTitleFrames(3, [] { return false; });
    pad.Hat(0, -1); // up
    RunTitleFrames(10, [] { return title::mode != 1; });
    EXPECT_EQ(title::mode, 0);
    pad.Hat(0, 0);
    RunTitleFrames(3, [] { return false; });
    gameflag[CFG_STAGE] = 7;
    pad.Hat(1, 0); // right on the stage item: the next stage
    RunTitleFrames(10, [] { return gameflag[CFG_STAGE] != 7; });
    EXPECT_EQ(gameflag[CFG_STAGE], 8);
    EXPECT_EQ(title::mode, 0);
    title_relese();
}

TEST_F(TitleTest, LeftAndRightOnOtherItems) {
    Init();
    gameflag[CFG_STAGE] = 5;
    title::mode = 1;
    struct {
        int32_t scope;
        int key;
        int32_t want;
    } cases[] = {{0, BTN_LEFT, 1}, {1, BTN_LEFT, 0},  {0, BTN_RIGHT, 1},     {1, BTN_RIGHT, 0},
                 {5, BTN_LEFT, 4}, {5, BTN_RIGHT, 0}, {INT_MIN, BTN_LEFT, 1}};
    for (auto& c : cases) {
        gameflag[CFG_REPLAY_SCOPE] = c.scope;
        Keys({c.key});
        EXPECT_EQ(gameflag[CFG_REPLAY_SCOPE], c.want) << c.scope;
    }
    EXPECT_EQ(gameflag[CFG_STAGE], 5);
    title::mode = 2;
    soundStopSeAll();
    Keys({BTN_LEFT});
    Keys({BTN_RIGHT});
    EXPECT_EQ(gameflag[CFG_STAGE], 5);
    EXPECT_EQ(gameflag[CFG_REPLAY_SCOPE], 1);
    EXPECT_FALSE(EffectStarted(5));
}

TEST_F(TitleTest, HeldLeftStepsOnThePushThenEveryTwelveFrames) {
    Init();
    gameflag[CFG_STAGE] = 40;
    F();
    std::vector<int> steps;
    for (int f = 1; f <= 40; f++) {
        int32_t before = gameflag[CFG_STAGE];
        F({BTN_LEFT});
        if (gameflag[CFG_STAGE] != before) steps.push_back(f);
    }
    // Frame 1 reads the push; the keys of frame 2 act on it.
    EXPECT_EQ(steps, (std::vector<int>{2, 13, 25, 37}));
    EXPECT_EQ(gameflag[CFG_STAGE], 36);
    F(); // released: the count starts again
    F({BTN_RIGHT});
    F({BTN_RIGHT});
    EXPECT_EQ(gameflag[CFG_STAGE], 37);
}

// ---- Hidden set and look --------------------------------------------------------------------

static void WriteLogos() {
    WriteBmpFilled("image/title/title5.bmp", 192, 160, 30);
    WriteBmpFilled("image/title/title5_ura.bmp", 192, 160, 31);
}

TEST_F(TitleTest, SixteenthCancelPushOnItemZeroTogglesTheHiddenSetAndTheLogo) {
    WriteLogos();
    Init();
    for (int f = 0; f < 80; f++) F(); // the logo comes to rest
    EXPECT_EQ(ScreenPixel(20, 50), 30);
    for (int i = 0; i < 8; i++) T({BTN_Y});
    T({BTN_DOWN}); // moving the cursor keeps the count
    T({BTN_Y});    // a push on item 1 is not counted
    T({BTN_UP});
    for (int i = 0; i < 7; i++) T({BTN_Y});
    EXPECT_EQ(title::uracount, 15);
    EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0);
    EXPECT_EQ(ScreenPixel(20, 50), 30);
    T({BTN_Y});
    EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 1);
    EXPECT_EQ(title::uracount, 0);
    EXPECT_EQ(ScreenPixel(20, 50), 31);
    for (int i = 0; i < 16; i++) T({BTN_Y});
    EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0);
    EXPECT_EQ(ScreenPixel(20, 50), 30);
    // Any other value toggles to 0; the logo follows "nonzero".
    gameflag[CFG_HIDDEN_SET] = 5;
    for (int i = 0; i < 16; i++) T({BTN_Y});
    EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0);
}

TEST_F(TitleTest, HiddenSetNeedsTheExtras) {
    gameflag[CFG_EXTRAS] = 0;
    Init();
    for (int i = 0; i < 20; i++) T({BTN_Y});
    EXPECT_EQ(gameflag[CFG_HIDDEN_SET], 0);
    EXPECT_EQ(title::uracount, 0);
}

TEST_F(TitleTest, TheMenuKeyCyclesThePlayerLook) {
    struct {
        int32_t extras, look, want;
    } cases[] = {{1, 0, 1}, {1, 4, 0}, {1, 3, 4},       {0, 2, 0},
                 {0, 1, 2}, {0, 4, 0}, {1, INT_MAX, 0}, {1, -3, -2}};
    for (auto& c : cases) {
        gameflag[CFG_EXTRAS] = c.extras;
        Init();
        gameflag[CFG_LOOK] = c.look;
        Keys({BTN_X});
        EXPECT_EQ(gameflag[CFG_LOOK], c.want) << c.extras << " " << c.look;
        title_relese();
    }
}

// ---- Starts ---------------------------------------------------------------------------------

static std::vector<int32_t> NewGameRecord(int32_t set, int32_t n) {
    std::vector<int32_t> w(1024, 0);
    w[0] = 256;
    w[1] = 48;
    w[2] = set;
    w[3] = n;
    w[5] = 3;
    w[6] = 3;
    return w;
}

static void ExpectStarted(const std::vector<int32_t>& work) {
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(title::scene_exit, 0);
    EXPECT_EQ(gameflag[CFG_NEW_RUN_MUSIC], 1);
    EXPECT_EQ(ReadWords("save/work.sav"), work);
    EXPECT_EQ(ReadWords("save/item_wk.sav"), std::vector<int32_t>(1024, 0));
}

TEST_F(TitleTest, NewRunWritesTheNewGameRecordOfTheSelectedStageAndSet) {
    for (int32_t hidden : {0, 1, 3}) {
        Init();
        gameflag[CFG_HIDDEN_SET] = hidden;
        gameflag[CFG_STAGE] = 12;
        gameflag[CFG_ALL_STAGES] = 1;
        gameflag[CFG_PLAYBACK] = 1;
        gameflag[CFG_RESTORE_STAGE] = 4;
        gameflag[CFG_NEW_RUN_MUSIC] = 0;
        g_scene = 1;
        WriteWords("save/item_wk.sav", std::vector<int32_t>(1024, 9));
        Keys({BTN_A});
        ExpectStarted(NewGameRecord(hidden == 1 ? 2 : 1, 12));
        EXPECT_EQ(gameflag[CFG_ALL_STAGES], 0);
        EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], -1);
        EXPECT_EQ(gameflag[CFG_PLAYBACK], 0);
        title_relese();
    }
}

TEST_F(TitleTest, AStartOnItemZeroSkipsTheCancelAndLookSteps) {
    Init();
    gameflag[CFG_LOOK] = 1;
    Keys({BTN_A, BTN_X});
    EXPECT_EQ(g_scene, 2);
    EXPECT_EQ(gameflag[CFG_LOOK], 1);
}

TEST_F(TitleTest, ReplayPlaybacksNeedTheirFiles) {
    gameflag[CFG_STAGE] = 7;
    Init();
    title::mode = 1;
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 1);
    EXPECT_EQ(title::scene_exit, 1);
    EXPECT_TRUE(EffectStarted(4));
    EXPECT_FALSE(FileExists("save/work.sav"));
    soundStopSeAll();
    Keys({BTN_Y});
    EXPECT_EQ(g_scene, 1);
    EXPECT_TRUE(EffectStarted(4));
    EXPECT_FALSE(FileExists("save/work.sav"));
    // The file of the other stage set does not count.
    WriteWords("replay/2/replay_data_7.dat", {0, 10});
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 1);
}

TEST_F(TitleTest, BestTimeAndFewestJumpsPlaybacks) {
    struct {
        int key;
        const char* file;
        int32_t kind;
    } cases[] = {{BTN_A, "replay/2/replay_data_7.dat", 0},
                 {BTN_Y, "replay/2/replay_data_j7.dat", 1}};
    for (auto& c : cases) {
        WriteBytes(c.file, {1}); // one byte is enough: only the open counts
        Init();
        gameflag[CFG_HIDDEN_SET] = 1;
        gameflag[CFG_STAGE] = 7;
        gameflag[CFG_ALL_STAGES] = 1;
        gameflag[CFG_REPLAY_KIND] = 1 - c.kind;
        gameflag[CFG_PLAYBACK] = 0;
        gameflag[CFG_LOOK] = 0;
        g_scene = 1;
        title::mode = 1;
        Keys({c.key, BTN_X});
        ExpectStarted(NewGameRecord(2, 7));
        EXPECT_EQ(gameflag[CFG_ALL_STAGES], 0);
        EXPECT_EQ(gameflag[CFG_REPLAY_KIND], c.kind);
        EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], 7);
        EXPECT_EQ(gameflag[CFG_PLAYBACK], 1);
        // OK skips the look step; the cancel start does not.
        EXPECT_EQ(gameflag[CFG_LOOK], c.key == BTN_A ? 0 : 1);
        title_relese();
        remove(c.file);
        remove("save/work.sav");
    }
}

TEST_F(TitleTest, APlaybackFromStageSevenComesBackWithStageSevenSelected) {
    WriteBytes("replay/1/replay_data_7.dat", {1});
    gameflag[CFG_STAGE] = 7;
    Init();
    title::mode = 1;
    Keys({BTN_A});
    ASSERT_EQ(g_scene, 2);
    title_relese();
    gameflag[CFG_STAGE] = 9; // the action scene went on through stages 8 and 9
    Init();
    EXPECT_EQ(gameflag[CFG_STAGE], 7);
    EXPECT_EQ(title::mode, 0);
    // A new run clears the stage to restore.
    Keys({BTN_A});
    title_relese();
    gameflag[CFG_STAGE] = 9;
    Init();
    EXPECT_EQ(gameflag[CFG_STAGE], 9);
}

TEST_F(TitleTest, StageAboveFiftyIsBroughtDownOnEntry) {
    gameflag[CFG_STAGE] = 51;
    Init();
    EXPECT_EQ(gameflag[CFG_STAGE], 50);
    title_relese();
    gameflag[CFG_RESTORE_STAGE] = 99;
    Init();
    EXPECT_EQ(gameflag[CFG_STAGE], 50);
}

TEST_F(TitleTest, DemonstrationAlwaysPlaysStageOneOfSetZero) {
    Init();
    gameflag[CFG_STAGE] = 9;
    gameflag[CFG_HIDDEN_SET] = 1;
    gameflag[CFG_ALL_STAGES] = 1; // left from an all-stages run: not written
    gameflag[CFG_REPLAY_KIND] = 1;
    title::mode = 2;
    Keys({BTN_A});
    ExpectStarted(NewGameRecord(0, 1));
    EXPECT_EQ(gameflag[CFG_REPLAY_KIND], 0);
    EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], 9);
    EXPECT_EQ(gameflag[CFG_PLAYBACK], 1);
    EXPECT_EQ(gameflag[CFG_ALL_STAGES], 1);
}

TEST_F(TitleTest, AllStagesRunStartsAtStageOneOfTheNormalSet) {
    Init();
    gameflag[CFG_STAGE] = 9;
    gameflag[CFG_HIDDEN_SET] = 1;
    gameflag[CFG_ALL_CLOCK] = 1234;
    gameflag[CFG_ALL_DEATHS] = 5;
    gameflag[CFG_PLAYBACK] = 1;
    title::mode = -1;
    Keys({BTN_A});
    ExpectStarted(NewGameRecord(1, 1));
    EXPECT_EQ(gameflag[CFG_ALL_CLOCK], 1000000);
    EXPECT_EQ(gameflag[CFG_ALL_DEATHS], 0);
    EXPECT_EQ(gameflag[CFG_ALL_STAGES], 1);
    EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], -1);
    EXPECT_EQ(gameflag[CFG_PLAYBACK], 0);
}

TEST_F(TitleTest, OptionsAndQuit) {
    Init();
    gameflag[CFG_RESTORE_STAGE] = 5;
    title::mode = 3;
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 3);
    EXPECT_EQ(title::scene_exit, 0);
    EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], -1);
    title_relese();
    Init();
    gameflag[CFG_RESTORE_STAGE] = 5;
    title::mode = 4;
    Keys({BTN_A});
    EXPECT_EQ(g_scene, 0);
    EXPECT_EQ(title::scene_exit, 0);
    EXPECT_EQ(gameflag[CFG_RESTORE_STAGE], -1);
    EXPECT_FALSE(FileExists("save/work.sav"));
}

// ---- Logo and drawing -----------------------------------------------------------------------

TEST_F(TitleTest, LogoFallsBouncesAndRestsAtScreenRowFive) {
    WriteLogos();
    Init();
    EXPECT_EQ(title::kane[0][title::K_HEIGHT], 300);
    EXPECT_EQ(title::kane[0][title::K_BUDGET], 6);
    int first_landing = -1, rest = -1;
    for (int f = 1; f <= 120; f++) {
        F();
        int32_t h = title::kane[0][title::K_HEIGHT];
        if (f <= 9) { EXPECT_EQ(h, 300) << "hangs still for the first frames"; }
        if (first_landing < 0 && h <= 139) {
            first_landing = f;
            EXPECT_EQ(h, 130);
        }
        bool resting = h == 139 && title::kane[0][title::K_SPEED] == title::K_RESTING &&
                       title::kane[0][title::K_BUDGET] == 0;
        if (resting && rest < 0) rest = f;
        if (rest > 0) { EXPECT_TRUE(resting) << "frame " << f; }
    }
    EXPECT_GT(first_landing, 20);
    EXPECT_GE(rest, 70);
    EXPECT_LE(rest, 80);
    // Drawn at 144 - 139 = 5: the logo's first row is screen row 5.
    EXPECT_EQ(ScreenPixel(20, 4), 0);
    EXPECT_EQ(ScreenPixel(20, 5), 30);
    EXPECT_EQ(ScreenPixel(20, 100), 30);
    EXPECT_EQ(ScreenPixel(20, 101), 0);
    EXPECT_EQ(ScreenPixel(192, 50), 0);
    // Only record 0 is used; a full table takes no more.
    for (int i = 0; i < 25; i++) title_kane_set(10, 200);
    int active = 0;
    for (auto& k : title::kane) active += k[title::K_ACTIVE];
    EXPECT_EQ(active, 20);
}

TEST_F(TitleTest, CharacterSlidesInAndTheCursorFollowsLookAndItem) {
    WriteBmpFilled("image/title/title_lomira.bmp", 220, 240, 40);
    WriteBmp("image/title/scl.bmp", 64, 160, [](int, int y) { return 10 + y / 32; });
    Init();
    F();
    EXPECT_EQ(ScreenPixel(0, 199), 0);
    EXPECT_EQ(ScreenPixel(0, 200), 40); // first frame at (0, 200)
    for (int f = 0; f < 10; f++) F();
    EXPECT_EQ(ScreenPixel(99, 0), 0);
    EXPECT_EQ(ScreenPixel(100, 0), 40); // at rest at (100, 0)
    EXPECT_EQ(title::a[0], 0);
    EXPECT_EQ(title::a[1], 0);
    title_relese();
    remove("image/title/title_lomira.bmp");
    Init();
    gameflag[CFG_LOOK] = 3;
    title::mode = -1;
    F();
    EXPECT_EQ(ScreenPixel(100, 116), 13); // item -1 at y 112, row 3 of the sheet
    title::mode = 4;
    F();
    EXPECT_EQ(ScreenPixel(100, 196), 13);
    gameflag[CFG_LOOK] = INT_MAX; // no row of the sheet: no cursor, no fault
    F();
    EXPECT_EQ(ScreenPixel(100, 196), 0);
}

TEST_F(TitleTest, RecordsOfTheSelectedStageAreDrawn) {
    WriteDigitFont("image/sys/fonts2.bmp");
    Init();
    gameflag[CFG_STAGE] = 7;
    gameflag[CFG_BEST_TIME + 7] = 1023456;
    gameflag[CFG_BEST_JUMPS + 7] = 42;
    gameflag[CFG_BEST_TIME + 57] = 1105958;
    gameflag[CFG_BEST_JUMPS + 57] = 305;
    F();
    EXPECT_EQ(DigitsAt(262, 148, 2), 7);
    EXPECT_EQ(DigitsAt(50, 230, 2), 2);
    EXPECT_EQ(DigitsAt(80, 230, 2), 34);
    EXPECT_EQ(DigitsAt(110, 230, 2), 56);
    EXPECT_EQ(DigitsAt(195, 230, 3), 42);
    gameflag[CFG_HIDDEN_SET] = 1;
    F();
    EXPECT_EQ(DigitsAt(50, 230, 2), 10);
    EXPECT_EQ(DigitsAt(80, 230, 2), 59);
    EXPECT_EQ(DigitsAt(110, 230, 2), 58);
    EXPECT_EQ(DigitsAt(195, 230, 3), 305);
    // A selected stage without record slots shows zeros instead of another stage's records.
    gameflag[CFG_HIDDEN_SET] = 0;
    gameflag[CFG_BEST_TIME + 50 + 10] = 1112233;
    for (int32_t n : {60, 0, -200, INT_MIN, INT_MAX}) {
        gameflag[CFG_STAGE] = n;
        F();
        EXPECT_EQ(DigitsAt(50, 230, 2), 0) << n;
        EXPECT_EQ(DigitsAt(110, 230, 2), 0) << n;
        EXPECT_EQ(DigitsAt(195, 230, 3), 0) << n;
    }
}

TEST_F(TitleTest, ReplayScopeTextAndOverlay) {
    WriteBmp("image/sys/fonts2.bmp", 100, 80, [](int, int y) { return 1 + y / 8; });
    WriteBmpFilled("image/sys/waku.bmp", 640, 480, 50);
    Init();
    gameflag[CFG_REPLAY_SCOPE] = 1;
    F();
    EXPECT_EQ(ScreenPixel(300, 166), 9); // strip at y 64: 1 + 64 / 8
    EXPECT_EQ(ScreenPixel(5, 5), 0);     // no overlay while slot 61 is not 0
    gameflag[CFG_REPLAY_SCOPE] = 0;
    F();
    EXPECT_EQ(ScreenPixel(300, 166), 8);
    gameflag[CFG_REPLAY_SCOPE] = INT_MAX;
    F(); // far outside the strip sheet: nothing drawn and no fault
    EXPECT_EQ(ScreenPixel(300, 166), 0);
    gameflag[CFG_NO_OVERLAY] = 0;
    F();
    EXPECT_EQ(ScreenPixel(5, 5), 50); // the overlay covers everything
    EXPECT_EQ(ScreenPixel(300, 166), 50);
}

TEST_F(TitleTest, MusicStartsOnEntryAndStopsOnRelease) {
    Init();
    EXPECT_EQ(soundPlayingBgm(), 0);
    title_relese();
    EXPECT_EQ(soundPlayingBgm(), -1);
}

// ---- Notices --------------------------------------------------------------------------------

// A notice font whose cell of character c is filled with palette index 100 + (c - 32), so that
// the text drawn can be read back from the screen.
void WriteNoticeFont() {
    WriteBmp("image/sys/notice.bmp", 96, 36,
             [](int x, int y) { return 100 + x / 6 + 16 * (y / 9); });
}

// The text of the notice line whose cells start at height y, read from the screen: every cell
// from the left edge that holds a character of the font.
std::string NoticeAt(int y) {
    std::string s;
    for (int x = 0; x + 6 <= 320; x += 1) {
        int v = ScreenPixel(x + 3, y + 4);
        if (v < 100 || v >= 164) {
            if (!s.empty()) break;
            continue;
        }
        s += char(32 + v - 100);
        x += 5;
    }
    return s;
}

// What went wrong with saving reaches the screen, not only standard error: a failed save puts
// its line on the title (over everything, the frame overlay too), in capitals, for five seconds;
// a second notice stands above the first. Without the font nothing is drawn, and nothing fails.
TEST_F(TitleTest, ASavingProblemIsShownOnTheTitleForFiveSeconds) {
    WriteNoticeFont();
    WriteBmpFilled("image/sys/waku.bmp", 640, 480, 50);
    gameflag[CFG_NO_OVERLAY] = 0;
    StderrCapture err;
    EXPECT_EQ(SaveGameFlag("gone/config"), -1);
    EXPECT_EQ(err.Stop().size(), 1u);
    Init();
    F();
    EXPECT_EQ(NoticeAt(212), " NOT SAVED: GONE/ IS MISSING ");
    EXPECT_EQ(ScreenPixel(5, 5), 50) << "the overlay elsewhere";
    notice_post("the settings were damaged and have been repaired");
    for (int i = 2; i < NOTICE_FRAMES; i++) F();
    EXPECT_EQ(NoticeAt(203), " NOT SAVED: GONE/ IS MISSING ");
    EXPECT_EQ(NoticeAt(212), " THE SETTINGS WERE DAMAGED AND HAVE BEEN REPAIRED ");
    F(); // the first line's last frame
    F();
    EXPECT_EQ(NoticeAt(203), "");
    EXPECT_EQ(NoticeAt(212), " THE SETTINGS WERE DAMAGED AND HAVE BEEN REPAIRED ");
    for (int i = 0; i < 5; i++) F();
    EXPECT_EQ(NoticeAt(212), "");
    EXPECT_EQ(ScreenPixel(160, 215), 50) << "the overlay where the line was";
    EXPECT_EQ(notice_count(), 0);
    // The same folder failing again is not said again; without the font nothing is drawn.
    title_relese();
    EXPECT_EQ(SaveGameFlag("gone/config"), -1);
    EXPECT_EQ(notice_count(), 0);
    remove("image/sys/notice.bmp");
    ForgetSaveFailures();
    EXPECT_EQ(SaveGameFlag("gone/config"), -1);
    Init();
    F();
    EXPECT_EQ(NoticeAt(212), "");
    EXPECT_EQ(notice_count(), 1);
}
