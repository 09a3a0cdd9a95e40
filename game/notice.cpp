// Short lines to the player on the title: a queue of lines, each drawn for a few seconds.
#include "notice.h"

#include <cctype>
#include <cstring>

#include "function.h"

enum { QUEUED = 8, CELL_W = 6, CELL_H = 9, CELLS_A_ROW = 16, FIRST_CHAR = 32, LAST_CHAR = 95 };
enum { BOTTOM = 221 }; // the lowest line sits just above the title's record band (y 230)

namespace {
struct Line {
    char text[NOTICE_CHARS + 1];
    int frames_left;
};
Line queue[QUEUED];
int queued;
} // namespace

void notice_post(const char* text) {
    if (!text) return;
    char line[NOTICE_CHARS + 1];
    size_t n = strlen(text);
    if (n > NOTICE_CHARS) n = NOTICE_CHARS;
    memcpy(line, text, n);
    line[n] = 0;
    for (int i = 0; i < queued; i++)
        if (strcmp(queue[i].text, line) == 0) return;
    if (queued == QUEUED) { // the oldest line gives way
        memmove(queue, queue + 1, sizeof queue[0] * (QUEUED - 1));
        queued--;
    }
    memcpy(queue[queued].text, line, n + 1);
    queue[queued].frames_left = NOTICE_FRAMES;
    queued++;
}

// One line centred at height y, a space's plate before and after it.
static void draw_line(const char* text, int y) {
    const int len = (int)strlen(text) + 2;
    int x = (320 - CELL_W * len) / 2;
    for (int i = 0; i < len; i++, x += CELL_W) {
        int c = i == 0 || i == len - 1 ? ' ' : toupper((unsigned char)text[i - 1]);
        if (c < FIRST_CHAR || c > LAST_CHAR) c = ' ';
        c -= FIRST_CHAR;
        BltRect(NOTICE_SLOT, x, y, CELL_W * (c % CELLS_A_ROW), CELL_H * (c / CELLS_A_ROW), CELL_W,
                CELL_H);
    }
}

void notice_drow() {
    const int shown = queued < NOTICE_LINES ? queued : NOTICE_LINES;
    if (shown == 0) return;
    if (!BitmapSurface(NOTICE_SLOT)) LoadBitmap("image/sys/notice.bmp", NOTICE_SLOT, 0);
    for (int i = 0; i < shown; i++) draw_line(queue[i].text, BOTTOM - CELL_H * (shown - i));
    // Lines whose time is over leave the queue; the waiting ones move up.
    int kept = 0;
    for (int i = 0; i < queued; i++) {
        if (i < shown && --queue[i].frames_left <= 0) continue;
        queue[kept++] = queue[i];
    }
    queued = kept;
}

int notice_count() {
    return queued;
}

const char* notice_text(int i) {
    return i >= 0 && i < queued ? queue[i].text : nullptr;
}

void notice_clear() {
    queued = 0;
}
