// Short lines to the player on the title about what would otherwise reach only standard error
// (which a game started from a desktop menu never shows): the game plays without saving, or the
// settings were repaired. Any unit posts a line; the title draws the lines of the moment.
#pragma once

enum {
    NOTICE_FRAMES = 300, // each line shows for five seconds of title frames
    NOTICE_LINES = 4,    // lines shown at once; a fifth waits for the first to end
    NOTICE_CHARS = 52,   // characters a line holds (6 pixels each across the 320-pixel screen)
    NOTICE_SLOT = 126,   // the bitmap slot of the notice font, loaded while a line shows
};

// Queues a line, cut to NOTICE_CHARS; lower-case letters are drawn as capitals. A line that is
// queued or showing already is not queued again.
void notice_post(const char* text);

// Draws the lines of the moment at the foot of the screen, on a plate of their own, from the
// notice font "image/sys/notice.bmp" (ASCII 32 to 95 in cells of 6 x 9, 16 a row), and counts
// one frame of each. Without the font nothing is drawn; the lines still count down.
void notice_drow();

// What is queued (showing or waiting), for the tests: the number of lines and line i.
int notice_count();
const char* notice_text(int i);
// Empties the queue.
void notice_clear();
