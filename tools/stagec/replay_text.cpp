// Compact replay text: run-length lines of held keys, expanded into one input word per frame.
#include "stagec.h"

#include <cstring>

namespace {

struct KeyName {
    const char* name;
    int32_t word;
};

// Keys in the order they are written back; J+ also holds the jump key.
const KeyName kKeys[] = {
    {"L", RP_LEFT},
    {"R", RP_RIGHT},
    {"U", RP_UP},
    {"D", RP_DOWN},
    {"G", RP_ROPE},
    {"J", RP_JUMP},
    {"J+", RP_JUMP + RP_JUMP_PUSH},
};

int32_t fail(const std::string& file, int32_t line, int32_t column, const std::string& text,
             StageMessage* err) {
    err->file = file;
    err->line = line;
    err->column = column;
    err->text = text;
    return -1;
}

bool parse_int(const std::string& t, bool allow_sign, int64_t* v) {
    size_t i = 0;
    bool neg = false;
    if (allow_sign && !t.empty() && t[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i >= t.size() || t.size() - i > 10) return false;
    int64_t n = 0;
    for (; i < t.size(); i++) {
        if (t[i] < '0' || t[i] > '9') return false;
        n = n * 10 + (t[i] - '0');
    }
    *v = neg ? -n : n;
    return true;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The keys a word holds, when it is one a recording can contain (each flag once, left
// excluding right, up excluding down, a push only with the key held).
bool word_keys(int32_t w, std::string* out) {
    if (w < 0 || w > 1111111) return false;
    int32_t digit[7];
    int32_t v = w;
    for (int32_t k = 0; k < 7; k++) {
        digit[k] = v % 10;
        v /= 10;
        if (digit[k] > 1) return false;
    }
    if ((digit[0] && digit[1]) || (digit[2] && digit[3]) || (digit[6] && !digit[5])) return false;
    out->clear();
    const char* names[6] = {"L", "R", "U", "D", "G", digit[6] ? "J+" : "J"};
    for (int32_t k = 0; k < 6; k++)
        if (digit[k]) *out += std::string(" ") + names[k];
    return true;
}

} // namespace

int32_t replay_expand(const std::string& file, const std::string& text, int32_t* words,
                      int32_t* frames, StageMessage* err) {
    memset(words, 0, sizeof(int32_t) * REPLAY_WORDS);
    int64_t frame = 0; // frames written so far; frame k uses word k
    int32_t line_no = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        line_no++;
        // Tokens up to a '#' that starts the line or follows a blank.
        std::vector<std::pair<std::string, int32_t>> tk;
        for (size_t i = 0; i < line.size();) {
            if (is_space(line[i])) {
                i++;
                continue;
            }
            if (line[i] == '#') break;
            size_t j = i;
            while (j < line.size() && !is_space(line[j])) j++;
            tk.push_back({line.substr(i, j - i), int32_t(i + 1)});
            i = j;
        }
        if (tk.empty()) continue;
        int64_t count = 0;
        if (!parse_int(tk[0].first, false, &count))
            return fail(file, line_no, tk[0].second,
                        "expected a frame count, found '" + tk[0].first + "'", err);
        if (count < 1) return fail(file, line_no, tk[0].second, "a frame count is at least 1", err);
        int64_t word = 0;
        bool raw = false;
        int32_t seen = 0;
        for (size_t k = 1; k < tk.size(); k++) {
            const std::string& t = tk[k].first;
            int32_t col = tk[k].second;
            if (t[0] == '=') {
                int64_t v = 0;
                if (tk.size() != 2)
                    return fail(file, line_no, col, "a raw word '=N' stands alone on its line",
                                err);
                if (!parse_int(t.substr(1), true, &v) || v < INT32_MIN || v > INT32_MAX)
                    return fail(file, line_no, col, "bad raw word '" + t + "'", err);
                word = v;
                raw = true;
                continue;
            }
            int32_t bits = -1;
            int32_t slot = 0; // J and J+ share the jump key's slot
            for (int32_t n = 0; n < int32_t(sizeof kKeys / sizeof kKeys[0]); n++)
                if (t == kKeys[n].name) {
                    bits = kKeys[n].word;
                    slot = n < 6 ? n : 5;
                }
            if (bits < 0)
                return fail(file, line_no, col,
                            "unknown key '" + t + "' (L, R, U, D, G, J, J+ or =WORD)", err);
            if (seen & (1 << slot))
                return fail(file, line_no, col, "key '" + t + "' given twice", err);
            seen |= 1 << slot;
            word += bits;
        }
        if (!raw && (word % 10) && (word / 10) % 10)
            return fail(file, line_no, tk[0].second,
                        "L and R cannot be held together (the game records left only)", err);
        if (!raw && (word / 100) % 10 && (word / 1000) % 10)
            return fail(file, line_no, tk[0].second,
                        "U and D cannot be held together (the game records up only)", err);
        if (frame + count > REPLAY_MAX_FRAME)
            return fail(file, line_no, tk[0].second,
                        "the replay runs past frame 35999, the last a replay holds", err);
        for (int64_t i = 0; i < count; i++) {
            int64_t w = word;
            // The jump push belongs to the first frame of the line only.
            if (!raw && i > 0 && (w / RP_JUMP_PUSH) % 10) w -= RP_JUMP_PUSH;
            words[frame + 1 + i] = int32_t(w);
        }
        frame += count;
    }
    *frames = int32_t(frame);
    return 0;
}

std::string replay_compact(const int32_t* words) {
    int32_t last = 0;
    for (int32_t i = 1; i < REPLAY_WORDS; i++)
        if (words[i]) last = i;
    std::string out;
    int32_t i = 1;
    while (i <= last) {
        int32_t w = words[i];
        std::string keys;
        int32_t run = 1;
        if (!word_keys(w, &keys)) {
            while (i + run <= last && words[i + run] == w) run++;
            out += std::to_string(run) + " =" + std::to_string(w) + "\n";
            i += run;
            continue;
        }
        // A push frame followed by the same keys held reads back as one J+ line.
        int32_t rest = (w / RP_JUMP_PUSH) % 10 ? w - RP_JUMP_PUSH : w;
        while (i + run <= last && words[i + run] == rest) run++;
        out += std::to_string(run) + keys + "\n";
        i += run;
    }
    return out;
}
