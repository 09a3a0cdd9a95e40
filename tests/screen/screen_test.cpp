// The window's size rules, the present step that scales the picture into the window, the
// full-screen toggle and its keys, with SDL's dummy video driver in place of a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "function.h"
#include "headless.h"
#include "platform/screen.h"

namespace {

using platform::kPictureH;
using platform::kPictureW;

TEST(WindowScale, LargestThatFitsInNinetyPercentOfTheDesktop) {
    const struct {
        int w, h;
        const char* env;
        int want;
    } cases[] = {
        {1920, 1080, nullptr, 4}, // 1280 x 960 within 1728 x 972
        {1280, 1024, nullptr, 3},
        {1366, 768, nullptr, 2},
        {2560, 1440, nullptr, 5},
        {3840, 2160, nullptr, 8},
        {1423, 1067, nullptr, 4}, // 1280 x 960 is just within 90%
        {1422, 1067, nullptr, 3}, // and just past it in width
        {1423, 1066, nullptr, 3}, // and in height
        {640, 480, nullptr, 1},
        {320, 240, nullptr, 1}, // never below 1, even where 1 does not fit
        {0, 0, nullptr, 1},     // desktop unknown
        {100000, 100000, nullptr, platform::kMaxScale},
        {1920, 1080, "1", 1}, // VOK_SCALE wins
        {1920, 1080, "2", 2},
        {0, 0, "3", 3},
        {640, 480, "16", 16},
        {1920, 1080, "17", 4}, // out of range, or not a whole number: the rule
        {1920, 1080, "0", 4},
        {1920, 1080, "-2", 4},
        {1920, 1080, "3x", 4},
        {1920, 1080, "2.5", 4},
        {1920, 1080, "", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WindowScale(c.w, c.h, c.env), c.want)
            << c.w << "x" << c.h << " VOK_SCALE=" << (c.env ? c.env : "(unset)");
}

TEST(FullScreenScale, LargestThatFitsOnTheDesktop) {
    const struct {
        int w, h, want;
    } cases[] = {
        {1920, 1080, 4}, {1280, 1024, 4}, {1366, 768, 3}, {3840, 2160, 9},
        {800, 600, 2},   {1280, 959, 3},  {300, 200, 1},  {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FullScreenScale(c.w, c.h), c.want) << c.w << "x" << c.h;
}

// ---- The present step on plain memory -------------------------------------------------------

struct Frame {
    int pitch = kPictureW + 4; // rows with padding, as SDL surfaces may have
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)pitch * kPictureH);
    uint8_t& at(int x, int y) { return px[(size_t)y * pitch + x]; }
};

struct Window {
    int w, h, pitch;
    std::vector<uint32_t> px;
    Window(int w_, int h_) : w(w_), h(h_), pitch(w_ * 4), px((size_t)w_ * h_, 0xdeadbeef) {}
    uint8_t* origin(int x, int y) { return (uint8_t*)&px[(size_t)y * w + x]; }
    uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// Every window pixel: the picture's colour inside the n-scaled picture at (x0, y0), the
// sentinel outside it. Returns the number of wrong pixels.
long WrongPixels(const Window& win, Frame& f, const uint32_t* colour, int n, int x0, int y0,
                 uint32_t outside = 0xdeadbeef) {
    long wrong = 0;
    for (int y = 0; y < win.h; y++)
        for (int x = 0; x < win.w; x++) {
            const int gx = x - x0, gy = y - y0;
            const bool in = gx >= 0 && gy >= 0 && gx < kPictureW * n && gy < kPictureH * n;
            const uint32_t want = in ? colour[f.at(gx / n, gy / n)] : outside;
            wrong += win.at(x, y) != want;
        }
    return wrong;
}

using platform::ScalePath;

// Every copy this processor has: AVX2 (scales 2 to 4), SSE2 (scales 2 to 4) and the plain one.
std::vector<ScalePath> Copies() {
    std::vector<ScalePath> paths = {ScalePath::Plain};
    if (platform::ScalePathFor(nullptr) >= ScalePath::Sse2) paths.push_back(ScalePath::Sse2);
    if (platform::ScalePathFor(nullptr) == ScalePath::Avx2) paths.push_back(ScalePath::Avx2);
    return paths;
}
const char* Name(ScalePath p) {
    return p == ScalePath::Avx2 ? "avx2" : p == ScalePath::Sse2 ? "sse2" : "plain";
}

class ScalePicture : public ::testing::Test {
  protected:
    void TearDown() override { platform::g_scale_path = path_; }
    const ScalePath path_ = platform::g_scale_path;
    platform::RowBand bands_[platform::kMaxBands];
};

TEST_F(ScalePicture, EveryGamePixelBecomesAnNByNSquare) {
    std::mt19937 rng(7);
    uint32_t colour[256];
    for (auto& c : colour) c = rng();
    Frame f;
    for (auto& p : f.px) p = (uint8_t)rng();
    for (ScalePath path : Copies())
        for (int n : {1, 2, 3, 4, 5, 7}) {
            platform::g_scale_path = path;
            // A window wider and taller than the picture: it sits at an offset, borders untouched.
            Window win(kPictureW * n + 10, kPictureH * n + 6);
            std::vector<uint8_t> shown(kPictureW * kPictureH);
            platform::ScalePicture(f.px.data(), f.pitch, shown.data(), true, colour, n,
                                   win.origin(5, 3), win.pitch, bands_);
            EXPECT_EQ(WrongPixels(win, f, colour, n, 5, 3), 0)
                << "scale " << n << " " << Name(path);
        }
}

TEST_F(ScalePicture, RedrawsChangedRowsAndEveryRowWhenAsked) {
    uint32_t colour[256];
    for (int i = 0; i < 256; i++) colour[i] = 0x01000000u * (uint32_t)i + 0x00010203u;
    for (ScalePath path : Copies()) {
        platform::g_scale_path = path;
        Frame f;
        for (int y = 0; y < kPictureH; y++)
            for (int x = 0; x < kPictureW; x++) f.at(x, y) = (uint8_t)(x ^ y);
        const int n = 3;
        Window win(kPictureW * n, kPictureH * n);
        std::vector<uint8_t> shown(kPictureW * kPictureH);
        platform::ScalePicture(f.px.data(), f.pitch, shown.data(), true, colour, n,
                               win.origin(0, 0), win.pitch, bands_);
        ASSERT_EQ(WrongPixels(win, f, colour, n, 0, 0), 0) << Name(path);
        // Pixels change in the first, a middle and the last row and column.
        f.at(0, 0) = 9;
        f.at(319, 0) = 10;
        f.at(160, 120) = 11;
        f.at(0, 239) = 12;
        f.at(319, 239) = 13;
        platform::ScalePicture(f.px.data(), f.pitch, shown.data(), false, colour, n,
                               win.origin(0, 0), win.pitch, bands_);
        EXPECT_EQ(WrongPixels(win, f, colour, n, 0, 0), 0) << Name(path);
        // A window whose pixels were lost (a new mode): only a full redraw brings them back.
        std::fill(win.px.begin(), win.px.end(), 0u);
        platform::ScalePicture(f.px.data(), f.pitch, shown.data(), true, colour, n,
                               win.origin(0, 0), win.pitch, bands_);
        EXPECT_EQ(WrongPixels(win, f, colour, n, 0, 0), 0) << Name(path);
    }
}

// The rows drawn again come back as bands of neighbouring rows: none when nothing changed,
// one band a run of changed rows, and every row past the last band in the last band.
TEST_F(ScalePicture, TellsTheBandsOfRowsItDrew) {
    uint32_t colour[256] = {};
    Frame f;
    const int n = 2;
    Window win(kPictureW * n, kPictureH * n);
    std::vector<uint8_t> shown(kPictureW * kPictureH);
    using Bands = std::vector<std::pair<int, int>>;
    auto present = [&](bool all) {
        const int count = platform::ScalePicture(f.px.data(), f.pitch, shown.data(), all, colour, n,
                                                 win.origin(0, 0), win.pitch, bands_);
        Bands got;
        for (int i = 0; i < count; i++) got.push_back({bands_[i].begin, bands_[i].end});
        return got;
    };
    EXPECT_EQ(present(true), (Bands{{0, kPictureH}}));
    EXPECT_EQ(present(false), Bands{}) << "nothing changed";
    f.at(3, 10) = 1;
    f.at(300, 11) = 1;
    f.at(0, 12) = 1;
    f.at(5, 100) = 1;
    f.at(319, 239) = 1;
    EXPECT_EQ(present(false), (Bands{{10, 13}, {100, 101}, {239, 240}}));
    for (int y = 0; y < 40; y += 2) f.at(7, y) = 2; // 20 separate rows
    Bands want;
    for (int y = 0; y < 2 * (platform::kMaxBands - 1); y += 2) want.push_back({y, y + 1});
    want.push_back({2 * (platform::kMaxBands - 1), 39});
    EXPECT_EQ(present(false), want);
}

// ---- The window under the dummy driver ------------------------------------------------------

// The palette entry i: (i, 255 - i, 3 i), or a second palette (255 - i, i, 7 i).
SDL_Surface* PaletteSurface(bool second) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 8, 0, 0, 0, 0);
    SDL_Color c[256];
    for (int i = 0; i < 256; i++) {
        c[i].r = (Uint8)(second ? 255 - i : i);
        c[i].g = (Uint8)(second ? i : 255 - i);
        c[i].b = (Uint8)(second ? 7 * i : 3 * i);
        c[i].unused = 0;
    }
    SDL_SetColors(s, c, 0, 256);
    return s;
}

void ApplyPalette(bool second) {
    SDL_Surface* s = PaletteSurface(second);
    SetGscreenPalette(s);
    SDL_FreeSurface(s);
}

void DrawPattern(int shift) {
    SDL_Surface* s = g_screen;
    for (int y = 0; y < kPictureH; y++)
        for (int x = 0; x < kPictureW; x++)
            ((uint8_t*)s->pixels)[y * s->pitch + x] = (uint8_t)((x * 3 + y * 5 + shift) & 255);
}

// Wrong pixels of the window's surface against g_screen scaled by n at (x0, y0).
long WrongWindowPixels(int n, int x0, int y0) {
    SDL_Surface* win = platform::ScreenWindow();
    const SDL_Palette* p = g_screen->format->palette;
    long wrong = 0;
    for (int y = 0; y < kPictureH * n; y++)
        for (int x = 0; x < kPictureW * n; x++) {
            const SDL_Color& c =
                p->colors[((uint8_t*)g_screen->pixels)[(y / n) * g_screen->pitch + x / n]];
            const uint32_t got =
                *(uint32_t*)((uint8_t*)win->pixels + (y + y0) * win->pitch + (x + x0) * 4);
            wrong += got != SDL_MapRGB(win->format, c.r, c.g, c.b);
        }
    return wrong;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("VOK_SCALE");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    void TearDown() override {
        ReleaseAllBitmaps();
        platform::CloseScreen();
        g_screen = nullptr;
        unsetenv("VOK_SCALE");
        SDL_Quit();
    }
    // Opens the screen as main does, with VOK_SCALE set to `scale` (null: unset).
    SDL_Surface* Open(const char* scale, int argc = 1) {
        if (scale) setenv("VOK_SCALE", scale, 1);
        SDL_Surface* s = platform::OpenScreen(argc);
        EXPECT_EQ(s, g_screen);
        if (s) ApplyPalette(false);
        return s;
    }
    static void ExpectPicture(SDL_Surface* s) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, kPictureW);
        EXPECT_EQ(s->h, kPictureH);
        EXPECT_EQ(s->format->BitsPerPixel, 8);
        EXPECT_NE(s->format->palette, nullptr);
    }
};

TEST_F(ScreenTest, ScaleOneIsTheVideoSurfaceItself) {
    ExpectPicture(Open("1"));
    EXPECT_EQ(g_screen, SDL_GetVideoSurface());
    EXPECT_EQ(platform::ScreenWindow(), nullptr);
    EXPECT_EQ(platform::ScreenScale(), 1);
}

TEST_F(ScreenTest, TheDummyDriverIsNoDisplayAndGetsScaleOne) {
    ExpectPicture(Open(nullptr));
    EXPECT_EQ(g_screen, SDL_GetVideoSurface());
    EXPECT_EQ(platform::ScreenScale(), 1);
}

TEST_F(ScreenTest, ScaledWindowShowsThePictureThroughTheColourTable) {
    ExpectPicture(Open("3"));
    SDL_Surface* win = platform::ScreenWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_NE(g_screen, SDL_GetVideoSurface());
    EXPECT_EQ(win, SDL_GetVideoSurface());
    EXPECT_EQ(win->w, 960);
    EXPECT_EQ(win->h, 720);
    EXPECT_EQ(win->format->BytesPerPixel, 4);
    EXPECT_EQ(platform::ScreenScale(), 3);
    DrawPattern(0);
    FlipScreen();
    EXPECT_EQ(WrongWindowPixels(3, 0, 0), 0);
    // The next frame changes some rows.
    for (int x = 0; x < kPictureW; x++) ((uint8_t*)g_screen->pixels)[100 * g_screen->pitch + x] = 1;
    FlipScreen();
    EXPECT_EQ(WrongWindowPixels(3, 0, 0), 0);
    // A new palette with the same pixels: every window pixel takes the new colours.
    ApplyPalette(true);
    FlipScreen();
    EXPECT_EQ(WrongWindowPixels(3, 0, 0), 0);
}

TEST_F(ScreenTest, BitmapsTakeThePicturesFormatAndKeepTheirColourKey) {
    ASSERT_NE(Open("2"), nullptr);
    char tmpl[] = "/tmp/actgame-screen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/sprite.bmp";
    // A 4 x 1 sprite in the screen's palette: index 0 (the key), 5, 0, 9.
    SDL_Surface* img = PaletteSurface(false);
    SDL_Surface* sprite = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 1, 8, 0, 0, 0, 0);
    SDL_SetColors(sprite, img->format->palette->colors, 0, 256);
    const uint8_t row[4] = {0, 5, 0, 9};
    memcpy(sprite->pixels, row, 4);
    ASSERT_EQ(SDL_SaveBMP(sprite, path.c_str()), 0);
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(img);
    ASSERT_EQ(LoadBitmap(path.c_str(), 3, 1), 0);
    // Converted to the 8-bit picture, not to the 32-bit window.
    EXPECT_EQ(BitmapSurface(3)->format->BitsPerPixel, 8);
    DrawPattern(0);
    const uint8_t* p = (const uint8_t*)g_screen->pixels + 10 * g_screen->pitch;
    const uint8_t under0 = p[20], under2 = p[22];
    Blt(3, 20, 10);
    EXPECT_EQ(p[20], under0);
    EXPECT_EQ(p[21], 5);
    EXPECT_EQ(p[22], under2);
    EXPECT_EQ(p[23], 9);
    FlipScreen();
    EXPECT_EQ(WrongWindowPixels(2, 0, 0), 0);
    std::remove(path.c_str());
    rmdir(tmpl);
}

// Without a palettised "image/color.bmp" the picture keeps the palette it started with. The
// scaled window's off-screen picture starts with the very palette SDL gives an 8-bit video
// mode (the 320 x 240 window), so a picture read from a file without a palette shows in both
// windows in the same colours, not in black in the scaled one.
TEST_F(ScreenTest, TheScaledPictureStartsWithThePaletteOfAnEightBitMode) {
    setenv("VOK_SCALE", "1", 1);
    ASSERT_NE(platform::OpenScreen(1), nullptr);
    ASSERT_EQ(g_screen, SDL_GetVideoSurface());
    const SDL_Palette* mode = g_screen->format->palette;
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->ncolors, 256);
    std::vector<SDL_Color> want(mode->colors, mode->colors + 256);
    char tmpl[] = "/tmp/actgame-screen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/rgb.bmp";
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 255, 0, 0));
    ASSERT_EQ(SDL_SaveBMP(rgb, path.c_str()), 0);
    SDL_FreeSurface(rgb);
    ApplyPaletteFile(path.c_str()); // no palette: nothing changes
    for (const char* scale : {"1", "3"}) {
        setenv("VOK_SCALE", scale, 1);
        ASSERT_NE(platform::OpenScreen(1), nullptr) << scale;
        const SDL_Palette* p = g_screen->format->palette;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->ncolors, 256);
        for (int i = 0; i < 256; i++) {
            EXPECT_EQ(p->colors[i].r, want[i].r) << "scale " << scale << ", entry " << i;
            EXPECT_EQ(p->colors[i].g, want[i].g) << "scale " << scale << ", entry " << i;
            EXPECT_EQ(p->colors[i].b, want[i].b) << "scale " << scale << ", entry " << i;
        }
        ASSERT_EQ(LoadBitmap(path.c_str(), 3, 0), 0);
        ClearSecondary();
        Blt(3, 10, 10);
        FlipScreen();
        const SDL_Color& c = p->colors[ScreenPixel(12, 12)];
        EXPECT_EQ(c.r, 255) << "scale " << scale;
        EXPECT_EQ(c.g + c.b, 0) << "scale " << scale;
        if (std::string(scale) == "3") { // and the window shows it red
            SDL_Surface* win = platform::ScreenWindow();
            ASSERT_NE(win, nullptr);
            EXPECT_EQ(WrongWindowPixels(3, 0, 0), 0);
            Uint8 r, g, b;
            SDL_GetRGB(*(uint32_t*)((uint8_t*)win->pixels + 36 * win->pitch + 36 * 4), win->format,
                       &r, &g, &b);
            EXPECT_EQ(r, 255);
            EXPECT_EQ(g + b, 0);
        }
        ReleaseAllBitmaps();
    }
    std::remove(path.c_str());
    rmdir(tmpl);
}

TEST_F(ScreenTest, ToggleKeepsThePictureBothWays) {
    ASSERT_NE(Open("3"), nullptr);
    DrawPattern(17);
    FlipScreen();
    std::vector<uint8_t> before(kPictureW * kPictureH);
    for (int y = 0; y < kPictureH; y++)
        memcpy(&before[y * kPictureW], (uint8_t*)g_screen->pixels + y * g_screen->pitch, kPictureW);
    auto same = [&] {
        long diff = 0;
        for (int y = 0; y < kPictureH; y++)
            diff += memcmp(&before[y * kPictureW], (uint8_t*)g_screen->pixels + y * g_screen->pitch,
                           kPictureW) != 0;
        return diff == 0 && g_screen->format->palette->colors[40].r == 40 &&
               g_screen->format->palette->colors[40].g == 215;
    };
    // The dummy driver has no desktop size: its full screen is the 320 x 240 mode, and the
    // picture is the video surface again.
    ASSERT_TRUE(platform::ToggleFullScreen());
    EXPECT_TRUE(platform::ScreenIsFull());
    ExpectPicture(g_screen);
    EXPECT_EQ(g_screen, SDL_GetVideoSurface());
    EXPECT_EQ(platform::ScreenWindow(), nullptr);
    EXPECT_TRUE(same());
    ASSERT_TRUE(platform::ToggleFullScreen());
    EXPECT_FALSE(platform::ScreenIsFull());
    ExpectPicture(g_screen);
    ASSERT_NE(platform::ScreenWindow(), nullptr);
    EXPECT_EQ(platform::ScreenWindow()->w, 960);
    EXPECT_TRUE(same());
    EXPECT_EQ(WrongWindowPixels(3, 0, 0), 0); // shown at once, before the next frame
}

SDL_Event Key(SDLKey sym, int mod, Uint8 type = SDL_KEYDOWN) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = (SDLMod)mod;
    return e;
}

TEST_F(ScreenTest, F11AndAltEnterToggleOtherKeysDoNot) {
    ASSERT_NE(Open("2"), nullptr);
    const struct {
        SDL_Event e;
        bool toggles;
    } cases[] = {
        {Key(SDLK_F11, KMOD_NONE), true},      {Key(SDLK_RETURN, KMOD_LALT), true},
        {Key(SDLK_RETURN, KMOD_RALT), true},   {Key(SDLK_KP_ENTER, KMOD_LALT), true},
        {Key(SDLK_F11, KMOD_LSHIFT), true},    {Key(SDLK_RETURN, KMOD_NONE), false},
        {Key(SDLK_RETURN, KMOD_LCTRL), false}, {Key(SDLK_F10, KMOD_NONE), false},
        {Key(SDLK_z, KMOD_LALT), false},       {Key(SDLK_F11, KMOD_NONE, SDL_KEYUP), false},
    };
    for (const auto& c : cases) {
        const bool full = platform::ScreenIsFull();
        EXPECT_EQ(platform::HandleScreenEvent(c.e), c.toggles) << "key " << c.e.key.keysym.sym;
        EXPECT_EQ(platform::ScreenIsFull(), c.toggles ? !full : full)
            << "key " << c.e.key.keysym.sym;
    }
}

TEST_F(ScreenTest, ScreensTheProgramDidNotOpenAreNotToggled) {
    // Tests, the runner and the benchmarks set their own 320 x 240 mode.
    g_screen = SDL_SetVideoMode(kPictureW, kPictureH, 8, 0);
    ASSERT_NE(g_screen, nullptr);
    EXPECT_FALSE(platform::HandleScreenEvent(Key(SDLK_F11, KMOD_NONE)));
    EXPECT_FALSE(platform::ToggleFullScreen());
    EXPECT_EQ(g_screen, SDL_GetVideoSurface());
    FlipScreen(); // a plain flip of the video surface
}

} // namespace
