// replayc: expands compact replay text into a 144000-byte replay file, or writes one back as text.
#include "stagec.h"

#include <cstdio>
#include <cstring>

namespace {

void usage() {
    fprintf(stderr, "usage: replayc INPUT.replay OUTPUT.dat\n"
                    "       replayc -d INPUT.dat OUTPUT.replay   (OUTPUT '-' = standard output)\n");
}

int expand(const char* in, const char* out) {
    std::string text;
    if (read_text_file(in, &text) != 0) {
        fprintf(stderr, "%s: cannot read the file\n", in);
        return 1;
    }
    static int32_t words[REPLAY_WORDS];
    int32_t frames = 0;
    StageMessage err;
    if (replay_expand(in, text, words, &frames, &err) != 0) {
        fprintf(stderr, "%s\n", stage_message_format(err).c_str());
        return 1;
    }
    unsigned char bytes[REPLAY_WORDS * 4];
    // Words go out low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    // The unsigned cast keeps sign bits out of the shifts, and compact reads the same order back.
    for (int32_t i = 0; i < REPLAY_WORDS; i++)
        for (int32_t k = 0; k < 4; k++) bytes[i * 4 + k] = (uint32_t(words[i]) >> (8 * k)) & 0xff;
    if (write_file_atomic(out, bytes, sizeof bytes) != 0) {
        fprintf(stderr, "%s: cannot write the file\n", out);
        return 1;
    }
    return 0;
}

int compact(const char* in, const char* out) {
    std::string bytes;
    if (read_text_file(in, &bytes) != 0) {
        fprintf(stderr, "%s: cannot read the file\n", in);
        return 1;
    }
    // A short file leaves the later frames empty; bytes past the buffer are ignored.
    static int32_t words[REPLAY_WORDS];
    memset(words, 0, sizeof words);
    // Only whole words count: a 10-byte file yields 2 words and its last 2 bytes are dropped.
    size_t n = bytes.size() / 4 < size_t(REPLAY_WORDS) ? bytes.size() / 4 : size_t(REPLAY_WORDS);
    for (size_t i = 0; i < n; i++) {
        uint32_t u = 0;
        // The step through uint8_t matters where char is signed: a byte 0xff would otherwise widen
        // to 0xffffffff and set the higher bits of the word.
        for (int32_t k = 0; k < 4; k++) u |= uint32_t(uint8_t(bytes[i * 4 + k])) << (8 * k);
        words[i] = int32_t(u);
    }
    std::string text = replay_compact(words);
    if (!strcmp(out, "-")) {
        fputs(text.c_str(), stdout);
        return 0;
    }
    if (write_file_atomic(out, text.data(), text.size()) != 0) {
        fprintf(stderr, "%s: cannot write the file\n", out);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !strcmp(argv[1], "-d")) return compact(argv[2], argv[3]);
    // A first argument starting with '-' is refused here, so -d with one path missing prints the
    // usage instead of taking '-d' as an input name. Wrong usage exits with 2, a failed conversion
    // with 1.
    if (argc == 3 && argv[1][0] != '-') return expand(argv[1], argv[2]);
    usage();
    return 2;
}
