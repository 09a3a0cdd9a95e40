// contact_sheet GAME_DIR OUT.png: every BMP under GAME_DIR/image in one labelled PNG for review.
#include <SDL.h>
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet GAME_DIR OUT.png\n");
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
    const int height = y + shelf + kLabel + kGap;
    std::vector<Rgba> img(size_t(kWidth) * size_t(height), Rgba{40, 40, 48});
    auto put = [&](int px, int py, Rgba c) {
        if (px >= 0 && py >= 0 && px < kWidth && py < height) img[size_t(py) * kWidth + px] = c;
    };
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

    if (!write_png(argv[2], kWidth, height, img)) return 1;
    std::printf("contact_sheet: %zu pictures, %d x %d\n", items.size(), kWidth, height);
    return 0;
}
