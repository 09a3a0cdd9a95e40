// contact_sheet GAME_DIR OUT.png: every BMP under GAME_DIR/image in one labelled PNG for review,
// followed by every class of tile and object of each chapter drawn over each of its backdrops.
// contact_sheet --hazards GAME_DIR OUT.png: the hazards alone, over every backdrop and in front
// of every set's interior walls, at twice the size.
// contact_sheet --looks GAME_DIR OUT.png: the ten chapters' looks, a small room of each chapter's
// ground, signs and exit marks over each of its backdrops, then every sign and exit mark at
// their size and three times it.
#include "stagec.h"

#include <SDL.h>
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <cstring>
#include <string>
#include <vector>

namespace {

void list_bmps(const std::string& root, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            list_bmps(root, r, out);
        else if (r.size() > 4 && r.compare(r.size() - 4, 4, ".bmp") == 0)
            out->push_back(r);
    }
}

struct Rgba {
    uint8_t r, g, b;
};

// Five rows of three pixels per character: digits, letters, a few signs.
const char* glyph(char c) {
    static const char* digits[] = {"111101101101111", "010110010010111", "111001111100111",
                                   "111001111001111", "101101111001001", "111100111001111",
                                   "111100111101111", "111001001001001", "111101111101111",
                                   "111101111001111"};
    static const char* letters[] = {
        "010101111101101", "110101110101110", "011100100100011", "110101101101110",
        "111100110100111", "111100110100100", "011100101101011", "101101111101101",
        "111010010010111", "001001001101010", "101101110101101", "100100100100111",
        "101111111101101", "110101101101101", "010101101101010", "110101110100100",
        "010101101110011", "110101110101101", "011100010001110", "111010010010010",
        "101101101101111", "101101101101010", "101101111111101", "101101010101101",
        "101101010010010", "111001010100111"};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c == '/') return "001001010100100";
    if (c == '.') return "000000000000010";
    if (c == '_') return "000000000000111";
    if (c == '%') return "101001010100101";
    return "000000000000000";
}

// Writes an RGB picture through libpng; false on failure.
bool write_png(const char* path, int w, int h, const std::vector<Rgba>& img) {
    FILE* fp = std::fopen(path, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int j = 0; j < h; j++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&img[size_t(j) * size_t(w)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return true;
}

// An RGB picture being composed.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Image(int w_, int h_, Rgba fill) : w(w_), h(h_), px(size_t(w_) * size_t(h_), fill) {}
    void put(int x, int y, Rgba c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
};

void label(Image& img, int x, int y, const std::string& text, Rgba ink, int k = 1) {
    for (char ch : text) {
        const char* g = glyph(ch);
        for (int r = 0; r < 5 * k; r++)
            for (int q = 0; q < 3 * k; q++)
                if (g[(r / k) * 3 + q / k] == '1') img.put(x + q, y + r, ink);
        x += 4 * k;
    }
}

// The colour of pixel (x, y) of a loaded picture; false for the transparent key of an 8-bit one.
bool pixel(SDL_Surface* s, int x, int y, Rgba* out) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    if (s->format->BitsPerPixel == 8) {
        if (row[x] == 0) return false;
        SDL_Color k = s->format->palette->colors[row[x]];
        *out = {k.r, k.g, k.b};
        return true;
    }
    Uint32 v = 0;
    std::memcpy(&v, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGB(v, s->format, &out->r, &out->g, &out->b);
    return true;
}

// A w x h cell of a sheet at (dx, dy), k times enlarged, transparent pixels skipped.
void cell(Image& img, SDL_Surface* s, int sx, int sy, int w, int h, int dx, int dy, int k = 1) {
    for (int j = 0; j < h * k; j++)
        for (int i = 0; i < w * k; i++) {
            Rgba c;
            if (pixel(s, sx + i / k, sy + j / k, &c)) img.put(dx + i, dy + j, c);
        }
}

// A band of a screen-sized picture (rows y0 .. y0 + h), repeated sideways over width w.
void band(Image& img, SDL_Surface* s, int y0, int h, int w, int dx, int dy, int k = 1) {
    for (int j = 0; j < h * k; j++)
        for (int i = 0; i < w * k; i++) {
            Rgba c;
            if (pixel(s, (i / k) % s->w, (y0 + j / k) % s->h, &c)) img.put(dx + i, dy + j, c);
        }
}

SDL_Surface* load(const std::string& root, const std::string& rel) {
    SDL_Surface* s = SDL_LoadBMP((root + "/" + rel).c_str());
    if (s) SDL_LockSurface(s);
    return s;
}

void release(SDL_Surface* s) {
    if (!s) return;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

// One sample of each class: where it comes from (0 back sheet, 1 object sheet) and its value.
struct Sample {
    int sheet, value;
};
// What every chapter shares, drawn after its own ground.
const Sample kSamples[] = {
    // What the rope catches besides the ground: blocks.
    {1, 500},
    {1, 501},
    {1, 502},
    {1, 503},
    // What the rope does not catch: ice, glass, the plain block, a plank.
    {0, 119},
    {0, 219},
    {1, 7},
    {1, 621},
    // Slow fall.
    {0, 318},
    {0, 718},
    // Scenery: bush, window in its wall, pillar base, walls, signs, exit marks.
    {0, 1},
    {0, 4},
    {0, 7},
    {0, 300},
    {0, 301},
    {0, 404},
    {0, 600},
    {0, 616},
    {0, 515},
    {0, 518},
    // Hazards, and the hook blocks that hurt.
    {1, 1},
    {1, 2},
    {1, 3},
    {1, 4},
    {1, 703},
    {1, 704}};

void draw_sample(Image& img, SDL_Surface* back, SDL_Surface* objects, const Sample& s, int x, int y,
                 int k = 1) {
    int v = s.value;
    int row = (s.sheet == 0 && v >= 700) ? 7 : v / 100;
    cell(img, s.sheet == 0 ? back : objects, 32 * (v % 100), 32 * row, 32, 32, x, y, k);
}

// The samples of a chapter: its ground, one tile per role, then the shared ones.
std::vector<Sample> samples_of(const ChapterLook& look) {
    std::vector<Sample> out;
    int first = 0, count = 0;
    style_range(look.style, &first, &count);
    for (int v = first; v < first + count; v++) out.push_back({0, v});
    for (const Sample& s : kSamples) out.push_back(s);
    return out;
}

// Every chapter look of the three sets, once each.
std::vector<const ChapterLook*> all_looks() {
    std::vector<const ChapterLook*> out;
    for (int set = 0; set < 3; set++)
        for (int n = 1; n <= MAX_STAGE; n++) {
            const ChapterLook* l = chapter_look(set, n);
            if (l && (out.empty() || out.back() != l)) out.push_back(l);
        }
    return out;
}

std::string look_title(const ChapterLook& l) {
    if (l.set == 0) return "demonstration " + std::string(l.place);
    return std::string(l.set == 1 ? "normal " : "hidden ") + std::to_string(l.first) + " to " +
           std::to_string(l.first + CHAPTER_STAGES - 1) + " " +
           stage_chapter_entry(l.set, l.first, nullptr)->title + " " + l.place;
}

// Below the pictures: for every chapter and each of its backdrops, its samples over the top,
// middle and bottom of the backdrop.
int tile_strips(const std::string& root, Image* img, int y) {
    const int band_h = 36;
    const int tops[3] = {4, 102, 200};
    for (const ChapterLook* look : all_looks()) {
        std::vector<Sample> samples = samples_of(*look);
        const int strip_w = int(samples.size()) * 34 + 4;
        SDL_Surface* back = load(root, "image/map/map" + std::to_string(look->set) + "_1.bmp");
        SDL_Surface* objects = load(root, "image/map/item" + std::to_string(look->set) + ".bmp");
        for (int b : std::set<int>(look->backdrops, look->backdrops + FAMILY_TIMES)) {
            SDL_Surface* bak = load(root, "image/bak/" + std::to_string(b) + ".bmp");
            if (img)
                label(*img, 8, y + 1, look_title(*look) + " backdrop " + std::to_string(b),
                      Rgba{255, 255, 200});
            for (int t = 0; t < 3; t++) {
                int by = y + 9 + t * band_h;
                if (img && bak) band(*img, bak, tops[t], band_h, strip_w, 8, by);
                for (size_t i = 0; img && i < samples.size(); i++)
                    draw_sample(*img, back, objects, samples[i], 8 + 4 + 34 * int(i), by + 2);
            }
            y += 9 + 3 * band_h + 8;
            release(bak);
        }
        release(back);
        release(objects);
    }
    return y;
}

// The hazards picture: each backdrop whole with the hazards at three heights, then each set's
// interior walls with the hazards in front, all twice the size.
bool hazard_picture(const std::string& root, const char* out) {
    const int k = 2, hazards[6] = {1, 2, 3, 4, 703, 704};
    const int cols = 6, panel_w = 320 * k, panel_h = 240 * k, gap = 12, lab = 14;
    const int rows = (BACKDROP_LAST + cols - 1) / cols, walls_h = 3 * 32 * k;
    const int W = cols * (panel_w + gap) + gap;
    const int H = gap + rows * (panel_h + lab + gap) + 3 * (walls_h + lab + gap);
    Image img(W, H, Rgba{40, 40, 48});
    SDL_Surface* objects = load(root, "image/map/item1.bmp");
    for (int b = 1; b <= BACKDROP_LAST; b++) {
        SDL_Surface* bak = load(root, "image/bak/" + std::to_string(b) + ".bmp");
        if (!bak || !objects) return false;
        int px = gap + ((b - 1) % cols) * (panel_w + gap);
        int py = gap + ((b - 1) / cols) * (panel_h + lab + gap);
        label(img, px, py, "backdrop " + std::to_string(b), Rgba{255, 255, 200}, 2);
        band(img, bak, 0, 240, 320, px, py + lab, k);
        for (int row = 0; row < 3; row++)
            for (int i = 0; i < 6; i++) {
                int kind = hazards[i];
                cell(img, objects, 32 * (kind % 100), 32 * (kind / 100), 32, 32,
                     px + (12 + i * 50 + (row % 2) * 20) * k, py + lab + (20 + row * 80) * k, k);
            }
        release(bak);
    }
    int y = gap + rows * (panel_h + lab + gap);
    for (int set = 0; set < 3; set++) {
        SDL_Surface* back = load(root, "image/map/map" + std::to_string(set) + "_1.bmp");
        SDL_Surface* objs = load(root, "image/map/item" + std::to_string(set) + ".bmp");
        if (!back || !objs) return false;
        label(img, gap, y, "set " + std::to_string(set) + " interior walls 300 to 503",
              Rgba{255, 255, 200}, 2);
        // Three rows of wall (the three hues), each style 0..3 ten tiles wide, a hazard on
        // every other tile.
        const int tiles = (W - 2 * gap) / (32 * k);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < tiles; c++) {
                int style = c * 4 / tiles;
                cell(img, back, 32 * style, 32 * (3 + r), 32, 32, gap + c * 32 * k,
                     y + lab + r * 32 * k, k);
                if ((c + r) % 2) continue;
                int kind = hazards[(c / 2 + r) % 6];
                cell(img, objs, 32 * (kind % 100), 32 * (kind / 100), 32, 32, gap + c * 32 * k,
                     y + lab + r * 32 * k, k);
            }
        y += walls_h + lab + gap;
        release(back);
        release(objs);
    }
    release(objects);
    return write_png(out, W, H, img.px);
}

// A small room of a chapter's look, drawn over one of its backdrops at (px, py): its ground
// by role (a floor with a pit, a ledge, a post, a lone ring), its cap, glass, a bush, two of
// its signs, a hazard, and a doorway out at the right edge.
void look_room(Image& img, SDL_Surface* bak, SDL_Surface* back, SDL_Surface* front,
               SDL_Surface* objects, const ChapterLook& look, int px, int py) {
    band(img, bak, 0, 240, 320, px, py);
    auto tile = [&](SDL_Surface* sheet, int v, int c, int r) {
        int row = v >= 700 ? 7 : v / 100;
        cell(img, sheet, 32 * (v % 100), 32 * row, 32, 32, px + 32 * c, py + 32 * r - 16);
    };
    auto ground = [&](int role, int c, int r) {
        int v = style_value(look.style, role);
        tile(back, v, c, r);
        bool top = role == ROLE_TOP || role == ROLE_TOP_LEFT || role == ROLE_TOP_RIGHT ||
                   role == ROLE_BLOCK || role == ROLE_RING;
        if (top && look.front_cap) tile(front, look.front_cap, c, r);
    };
    // The floor, rows 6 and 7, with a pit at columns 4 and 5.
    for (int c = 0; c < 10; c++) {
        if (c == 4 || c == 5) continue;
        ground(c == 3 ? ROLE_TOP_RIGHT : c == 6 ? ROLE_TOP_LEFT : ROLE_TOP, c, 6);
        ground(ROLE_FILL, c, 7);
    }
    ground(ROLE_TOP_LEFT, 1, 3);
    ground(ROLE_TOP, 2, 3);
    ground(ROLE_TOP_RIGHT, 3, 3);
    ground(ROLE_RING, 6, 1);
    ground(ROLE_BLOCK, 8, 4);
    ground(ROLE_FILL, 8, 5);
    tile(back, 219, 5, 3);
    tile(back, 1, 0, 5);
    tile(back, 600, 1, 5);
    tile(back, 616, 2, 2);
    cell(img, objects, 32, 0, 32, 32, px + 32 * 7, py + 32 * 5 - 16);
    tile(back, MARK_RIGHT_ARCH, 9, 4);
    tile(back, MARK_RIGHT, 9, 5);
}

// The looks picture: a row per chapter (a room over each backdrop of its family, with its name),
// then every sign and exit mark at their size and three times it.
bool looks_picture(const std::string& root, const char* out) {
    const int gap = 10, lab = 12, panel_w = 320, panel_h = 240;
    std::vector<const ChapterLook*> looks;
    for (const ChapterLook* l : all_looks())
        if (l->set != 0) looks.push_back(l);
    const int W = gap + 3 * (panel_w + gap);
    std::vector<int> marks = {MARK_LEFT_ARCH, MARK_LEFT, MARK_RIGHT_ARCH,
                              MARK_RIGHT,     MARK_TOP,  MARK_BOTTOM};
    std::vector<int> signs;
    for (int v = 600; v <= 619; v++)
        if (tile_value_valid(v)) signs.push_back(v);
    const int sign_rows = 2, signs_h = sign_rows * (lab + 32 * 3 + gap) + lab;
    const int H = gap + int(looks.size()) * (lab + panel_h + gap) + 2 * (signs_h + gap);
    Image img(W, H, Rgba{40, 40, 48});
    int y = gap;
    for (const ChapterLook* look : looks) {
        SDL_Surface* back = load(root, "image/map/map" + std::to_string(look->set) + "_1.bmp");
        SDL_Surface* front = load(root, "image/map/map" + std::to_string(look->set) + "_2.bmp");
        SDL_Surface* objects = load(root, "image/map/item" + std::to_string(look->set) + ".bmp");
        if (!back || !front || !objects) return false;
        label(img, gap, y, look_title(*look), Rgba{255, 255, 200}, 2);
        for (int t = 0; t < FAMILY_TIMES; t++) {
            SDL_Surface* bak =
                load(root, "image/bak/" + std::to_string(look->backdrops[t]) + ".bmp");
            if (!bak) return false;
            look_room(img, bak, back, front, objects, *look, gap + t * (panel_w + gap), y + lab);
            release(bak);
        }
        y += lab + panel_h + gap;
        release(back);
        release(front);
        release(objects);
    }
    // The signs and the marks of set 1 over a plain mid-grey and over the meadow's morning,
    // at 1x and 3x.
    SDL_Surface* back = load(root, "image/map/map1_1.bmp");
    SDL_Surface* bak = load(root, "image/bak/9.bmp");
    if (!back || !bak) return false;
    for (int part = 0; part < 2; part++) {
        const std::vector<int>& list = part ? marks : signs;
        label(img, gap, y, part ? "exit marks 514 to 519" : "signs 600 to 608 and 614 to 619",
              Rgba{255, 255, 200}, 2);
        y += lab;
        int per_row = (int(list.size()) + sign_rows - 1) / sign_rows;
        for (size_t i = 0; i < list.size(); i++) {
            int v = list[i], r = int(i) / per_row, c = int(i) % per_row;
            int x = gap + c * (32 + 32 * 3 + 14), yy = y + r * (lab + 32 * 3 + gap);
            label(img, x, yy, std::to_string(v), Rgba{220, 220, 220});
            band(img, bak, 100, 32, 32, x, yy + lab);
            cell(img, back, 32 * (v % 100), 32 * (v / 100), 32, 32, x, yy + lab);
            band(img, bak, 100, 32, 32, x + 36, yy + lab, 3);
            cell(img, back, 32 * (v % 100), 32 * (v / 100), 32, 32, x + 36, yy + lab, 3);
        }
        y += signs_h - lab + gap;
    }
    release(back);
    release(bak);
    return write_png(out, W, H, img.px);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--hazards") {
        if (!hazard_picture(argv[2], argv[3])) {
            std::fprintf(stderr, "contact_sheet: cannot read the sheets under %s\n", argv[2]);
            return 1;
        }
        std::printf("contact_sheet: hazards on every backdrop in %s\n", argv[3]);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--looks") {
        if (!looks_picture(argv[2], argv[3])) {
            std::fprintf(stderr, "contact_sheet: cannot read the sheets under %s\n", argv[2]);
            return 1;
        }
        std::printf("contact_sheet: the chapters' looks, signs and exit marks in %s\n", argv[3]);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet GAME_DIR OUT.png\n"
                             "       contact_sheet --hazards GAME_DIR OUT.png\n"
                             "       contact_sheet --looks GAME_DIR OUT.png\n");
        return 2;
    }
    std::string root = argv[1];
    std::vector<std::string> files;
    list_bmps(root, "image", &files);

    // Shelf layout: pictures left to right, a new shelf when the row is full.
    const int kWidth = 2100, kGap = 8, kLabel = 9;
    struct Item {
        std::string name;
        SDL_Surface* s;
        int x, y;
    };
    std::vector<Item> items;
    int x = kGap, y = kGap, shelf = 0;
    for (const std::string& f : files) {
        SDL_Surface* s = SDL_LoadBMP((root + "/" + f).c_str());
        if (!s) {
            std::fprintf(stderr, "contact_sheet: cannot load %s\n", f.c_str());
            continue;
        }
        if (x + s->w + kGap > kWidth && x > kGap) {
            x = kGap;
            y += shelf + kLabel + kGap;
            shelf = 0;
        }
        items.push_back({f, s, x, y});
        x += std::max(s->w, int(f.size()) * 4) + kGap;
        shelf = std::max(shelf, s->h);
    }
    const int strips_y = y + shelf + kLabel + kGap;
    const int height = tile_strips(root, nullptr, strips_y);
    Image image(kWidth, height, Rgba{40, 40, 48});
    std::vector<Rgba>& img = image.px;
    auto put = [&](int px, int py, Rgba c) { image.put(px, py, c); };
    for (const Item& it : items) {
        SDL_Surface* s = it.s;
        SDL_LockSurface(s);
        for (int j = 0; j < s->h; j++) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + j * s->pitch;
            for (int i = 0; i < s->w; i++) {
                Rgba c;
                if (s->format->BitsPerPixel == 8) {
                    uint8_t idx = p[i];
                    if (idx == 0) {
                        // Palette entry 0 is the transparent key: shown as a checkerboard.
                        bool odd = ((i / 4) + (j / 4)) & 1;
                        c = odd ? Rgba{90, 70, 100} : Rgba{120, 100, 130};
                    } else {
                        SDL_Color k = s->format->palette->colors[idx];
                        c = {k.r, k.g, k.b};
                    }
                } else {
                    Uint32 v = 0;
                    std::memcpy(&v, p + i * s->format->BytesPerPixel, s->format->BytesPerPixel);
                    Uint8 r, g, b;
                    SDL_GetRGB(v, s->format, &r, &g, &b);
                    c = {r, g, b};
                }
                put(it.x + i, it.y + kLabel + j, c);
            }
        }
        SDL_UnlockSurface(s);
        int lx = it.x;
        for (char ch : it.name) {
            const char* g = glyph(ch);
            for (int r = 0; r < 5; r++)
                for (int q = 0; q < 3; q++)
                    if (g[r * 3 + q] == '1') put(lx + q, it.y + 1 + r, Rgba{255, 255, 200});
            lx += 4;
        }
        SDL_FreeSurface(s);
    }

    tile_strips(root, &image, strips_y);
    if (!write_png(argv[2], kWidth, height, img)) return 1;
    std::printf("contact_sheet: %zu pictures, %d x %d\n", items.size(), kWidth, height);
    return 0;
}
