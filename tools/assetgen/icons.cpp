// The desktop icons: the player hanging from the rope, cut from the game's own sheets, as PNGs.
#include "icons.h"

#include "canvas.h"
#include "palette.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sizes of the hicolor theme that desktops look for.
const int kSizes[] = {16, 32, 48, 64, 128, 256};

// The big icons are drawn at 64 x 64; the 16 and 32 pixel ones show the player alone, at 32.
const int kBig = 64;
const int kSmall = 32;

// Cells of the sheets (32 x 32 pixels each): the player falling or hanging, facing right
// (row 14, frame 0), and the rope's hook head and braided link along 45 degrees (column 2).
const int kHangX = 0, kHangY = 14 * 32;
const int kStandX = 0, kStandY = 0;
const int kHookX = 2 * 32, kHookY = 32;
const int kLinkX = 2 * 32, kLinkY = 96;

struct Rgba {
    uint8_t r, g, b, a;
};

struct Sheet {
    Canvas c;
    SDL_Color pal[256];
};

bool load_sheet(const std::string& path, Sheet* out) {
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    if (!s) return false;
    bool ok = s->format->BitsPerPixel == 8 && s->format->palette;
    if (ok) {
        out->c = canvas_new(s->w, s->h);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; y++) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; x++) out->c.px[size_t(y) * s->w + x] = row[x];
        }
        SDL_UnlockSurface(s);
        for (int i = 0; i < 256; i++) {
            out->pal[i] = i < s->format->palette->ncolors ? s->format->palette->colors[i]
                                                          : SDL_Color{0, 0, 0, 0};
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

// A rounded square of sky, darker towards the bottom, with a dark rim; KEY outside it.
Canvas backdrop(int n) {
    Canvas c = canvas_new(n, n, KEY);
    gradient_rect(c, 0, 0, n, n, col(R_SKY, 12), col(R_SKY, 7));
    const float r = n / 5.0f;
    auto in = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= n || y >= n) return false;
        float cx = x + 0.5f < r ? r : x + 0.5f > n - r ? n - r : x + 0.5f;
        float cy = y + 0.5f < r ? r : y + 0.5f > n - r ? n - r : y + 0.5f;
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        return dx * dx + dy * dy <= r * r;
    };
    Canvas out = c;
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            if (!in(x, y))
                pset(out, x, y, KEY);
            else if (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1))
                pset(out, x, y, col(R_SKY, 3));
        }
    }
    return out;
}

// The big picture: the rope from the player's cell up and to the right to the hook head, laid
// out the way the game lays out its links (four links at fifths of the rope), the player over it.
Canvas big_picture(const Sheet& player, const Sheet& rope) {
    Canvas c = backdrop(kBig);
    const int px = 4, py = 30, dx = 28, dy = -28;
    for (int k = 1; k <= 4; k++)
        blit_rect(c, rope.c, kLinkX, kLinkY, 32, 32, px + k * dx / 5, py + k * dy / 5);
    blit_rect(c, rope.c, kHookX, kHookY, 32, 32, px + dx, py + dy);
    blit_rect(c, player.c, kHangX, kHangY, 32, 32, px, py);
    return c;
}

Canvas small_picture(const Sheet& player) {
    Canvas c = backdrop(kSmall);
    blit_rect(c, player.c, kStandX, kStandY, 32, 32, 0, 1);
    return c;
}

// Indexed picture to colours through the sheet's palette; the colour key becomes transparent.
std::vector<Rgba> to_rgba(const Canvas& c, const SDL_Color* pal) {
    std::vector<Rgba> out(c.px.size());
    for (size_t i = 0; i < c.px.size(); i++) {
        uint8_t v = c.px[i];
        out[i] = v == KEY ? Rgba{0, 0, 0, 0} : Rgba{pal[v].r, pal[v].g, pal[v].b, 255};
    }
    return out;
}

// Area-weighted resampling from an n x n to an m x m picture, with premultiplied alpha: a whole
// enlargement repeats pixels exactly, a reduction averages the pixels each output pixel covers.
std::vector<Rgba> resample(const std::vector<Rgba>& src, int n, int m) {
    std::vector<Rgba> out(size_t(m) * m);
    const double scale = double(n) / m;
    for (int j = 0; j < m; j++) {
        for (int i = 0; i < m; i++) {
            double acc[4] = {0, 0, 0, 0}, area = 0;
            double x0 = i * scale, x1 = (i + 1) * scale, y0 = j * scale, y1 = (j + 1) * scale;
            for (int y = int(y0); y < n && y < y1; y++) {
                double wy = (y + 1 < y1 ? y + 1 : y1) - (y > y0 ? y : y0);
                for (int x = int(x0); x < n && x < x1; x++) {
                    double wx = (x + 1 < x1 ? x + 1 : x1) - (x > x0 ? x : x0);
                    const Rgba& p = src[size_t(y) * n + x];
                    double w = wx * wy, a = p.a / 255.0;
                    acc[0] += w * p.r * a;
                    acc[1] += w * p.g * a;
                    acc[2] += w * p.b * a;
                    acc[3] += w * a;
                    area += w;
                }
            }
            Rgba& o = out[size_t(j) * m + i];
            double alpha = acc[3] / area;
            o.a = uint8_t(alpha * 255.0 + 0.5);
            if (acc[3] > 0) {
                o.r = uint8_t(acc[0] / acc[3] + 0.5);
                o.g = uint8_t(acc[1] / acc[3] + 0.5);
                o.b = uint8_t(acc[2] / acc[3] + 0.5);
            } else {
                o.r = o.g = o.b = 0;
            }
        }
    }
    return out;
}

// An RGBA PNG without a time stamp, so that two runs give the same bytes.
bool write_png(const std::string& path, int n, const std::vector<Rgba>& img) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(n), png_uint_32(n), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < n; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&img[size_t(y) * n]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0;
}

} // namespace

int gen_icons(const char* game_dir, const char* out_dir) {
    const std::string root = game_dir;
    Sheet player, rope;
    for (auto [sheet, rel] : {std::pair<Sheet*, const char*>{&player, "image/player/ri0.bmp"},
                              {&rope, "image/player/atk2.bmp"}}) {
        if (!load_sheet(root + "/" + rel, sheet)) {
            std::fprintf(stderr, "assetgen: cannot read the 8-bit picture %s/%s\n", game_dir, rel);
            return 1;
        }
    }
    const std::vector<Rgba> big = to_rgba(big_picture(player, rope), player.pal);
    const std::vector<Rgba> small = to_rgba(small_picture(player), player.pal);

    output_begin(out_dir);
    for (int n : kSizes) {
        std::string rel =
            "hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/vok.png";
        bool ok = n <= kSmall ? write_png(output_path(rel), n, resample(small, kSmall, n))
                              : write_png(output_path(rel), n, resample(big, kBig, n));
        output_record(rel, ok);
    }
    if (!output_ok()) {
        std::fprintf(stderr, "assetgen: could not write every icon under %s\n", out_dir);
        return 1;
    }
    std::printf("assetgen: %zu icons written under %s\n", output_files().size(), out_dir);
    return 0;
}
