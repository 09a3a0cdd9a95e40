// The pause menu: cursor, continue, retry and title, cancel winning, and its drawing.
#include <climits>

#include "act/act.h"
#include "fixtures.h"

class PauseMenuTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        sn = SN_MENU;
        demo[0] = 0;
        gameflag[CFG_KEEP_MUSIC] = 0;
    }
    // One menu frame acting on a push of `buttons` read at the end of the previous frame.
    void Push(std::initializer_list<int> buttons) {
        HoldButtons({});
        KeyInput();
        HoldButtons(buttons);
        KeyInput();
        window_keys();
    }
};

TEST_F(PauseMenuTest, CursorWrapsBothWaysAndUpWinsOverDown) {
    struct {
        int from;
        std::initializer_list<int> keys;
        int to;
    } cases[] = {{0, {BTN_UP}, 2},   {2, {BTN_UP}, 1},           {2, {BTN_DOWN}, 0},
                 {0, {BTN_DOWN}, 1}, {1, {BTN_UP, BTN_DOWN}, 0}, {1, {BTN_LEFT}, 1}};
    for (auto& c : cases) {
        demo[0] = c.from;
        soundStopSeAll();
        Push(c.keys);
        EXPECT_EQ(demo[0], c.to) << "from " << c.from;
        EXPECT_EQ(sn, SN_MENU);
        EXPECT_EQ(EffectStarted(5), c.from != c.to);
    }
}

TEST_F(PauseMenuTest, OkOnEachItem) {
    struct {
        int item;
        int32_t sn, scene, keep_music;
    } cases[] = {{0, SN_PLAY, 2, 0}, {1, SN_LEAVE, 2, 1}, {2, SN_LEAVE, 1, 0}};
    for (auto& c : cases) {
        sn = SN_MENU;
        g_scene = 2;
        gameflag[CFG_KEEP_MUSIC] = 0;
        demo[0] = c.item;
        Push({BTN_A});
        EXPECT_EQ(sn, c.sn) << "item " << c.item;
        EXPECT_EQ(g_scene, c.scene) << "item " << c.item;
        EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], c.keep_music) << "item " << c.item;
    }
}

TEST_F(PauseMenuTest, CancelWinsOverOkInTheSameFrame) {
    g_scene = 2;
    demo[0] = 1;
    Push({BTN_A, BTN_Y});
    EXPECT_EQ(sn, SN_PLAY);
    EXPECT_EQ(gameflag[CFG_KEEP_MUSIC], 1); // stays until the next start of the scene
    sn = SN_MENU;
    demo[0] = 2;
    Push({BTN_A, BTN_Y});
    EXPECT_EQ(sn, SN_PLAY);
    EXPECT_EQ(g_scene, 1); // the next end of the scene goes to the title
}

TEST_F(PauseMenuTest, HeldButtonsDoNothing) {
    HoldButtons({BTN_A, BTN_Y, BTN_UP});
    KeyInput();
    KeyInput();
    demo[0] = 1;
    window_keys();
    EXPECT_EQ(sn, SN_MENU);
    EXPECT_EQ(demo[0], 1);
}

TEST_F(PauseMenuTest, CursorIconOfTheLookUnderTheMenuPicture) {
    // The cursor sheet: 32 x 32 cells, row r filled with index 10 + r. The menu picture is
    // transparent (index 0) except a band at y 100..103.
    WriteBmp("image/title/scl.bmp", 64, 160, [](int, int y) { return 10 + y / 32; });
    WriteBmp("image/sys/menu.bmp", 320, 240,
             [](int, int y) { return y >= 100 && y < 104 ? 3 : 0; });
    LoadBitmap("image/title/scl.bmp", 61, 1);
    LoadBitmap("image/sys/menu.bmp", 60, 1);
    struct {
        int32_t look;
        int cursor;
        int want; // pixel at the cursor's centre
    } cases[] = {{0, 0, 10}, {2, 1, 12}, {4, 2, 14}, {INT_MAX, 0, 0}, {-3, 0, 0}, {2048, 1, 0}};
    for (auto& c : cases) {
        ClearSecondary();
        gameflag[CFG_LOOK] = c.look;
        demo[0] = c.cursor;
        window_disp();
        EXPECT_EQ(ScreenPixel(112, 80 + 32 * c.cursor), c.want) << "look " << c.look;
        EXPECT_EQ(ScreenPixel(112, 101), 3) << "the menu picture is drawn over the cursor";
        EXPECT_EQ(ScreenPixel(95, 80), 0);
    }
}
