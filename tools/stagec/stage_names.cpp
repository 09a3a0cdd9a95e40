// Stage names and chapter titles: taken from the stage sources and the chapter table, and written
// as the names file of a set that the game shows (docs/stage-format.md, "The names file").
#include "stagec.h"

#include <algorithm>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) b++;
    while (e > b && is_blank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// Every set's chapters in stage order; a chapter runs up to the stage before the next one's first.
const StageChapter kChapters[] = {
    {0, 1, "demonstration"},
    {1, 1, "walking, jumping and the rope"},
    {1, 11, "swinging, jumping off and aiming"},
    {1, 21, "glass and rising air"},
    {1, 31, "lifts, planks and hook blocks"},
    {1, 41, "everything combined"},
    {2, 1, "long swings"},
    {2, 11, "hooks on the move"},
    {2, 21, "towers and wells"},
    {2, 31, "hooks among thorns"},
    {2, 41, "the thorn maze and the last ascent"},
};

} // namespace

std::string stage_name(const std::string& source) {
    std::string line = source.substr(0, source.find('\n'));
    line = trim(line);
    if (line.empty() || line[0] != '#') return "";
    line = trim(line.substr(1));
    // The first sentence: up to a full stop that ends the line or is followed by a blank.
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '.' && (i + 1 == line.size() || is_blank(line[i + 1]))) {
            line = line.substr(0, i);
            break;
        }
    // "Name: what the player does": the name is the text before the colon. A label of a word
    // and a number ("Stage 3: hang on") is no name: the name is what follows it.
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string label = trim(line.substr(0, colon));
        size_t blank = label.find(' ');
        std::string word = label.substr(0, blank);
        std::string rest = blank == std::string::npos ? "" : trim(label.substr(blank));
        bool letters = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        bool number = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
        line = letters && number ? trim(line.substr(colon + 1)) : label;
    }
    return line;
}

bool stage_name_check(const std::string& name, std::string* why) {
    if (name.size() > NAME_MAX_CHARS) {
        *why = "the stage name (the first line's comment) is " + std::to_string(name.size()) +
               " characters, at most " + std::to_string(NAME_MAX_CHARS) + " fit on the screen";
        return false;
    }
    for (char c : name) {
        if (c < ' ' || c > '~') {
            *why = "the stage name (the first line's comment) holds a character other than "
                   "printable ASCII";
            return false;
        }
    }
    return true;
}

int32_t stage_chapter_count(int32_t set) {
    int32_t k = 0;
    for (const StageChapter& c : kChapters) k += c.set == set;
    return k;
}

const StageChapter* stage_chapter_entry(int32_t set, int32_t n, int32_t* number) {
    const StageChapter* found = nullptr;
    int32_t k = 0, at = 0;
    if (n >= 1 && n <= MAX_STAGE) {
        for (const StageChapter& c : kChapters) {
            if (c.set != set) continue;
            k++;
            if (c.first > n) break;
            found = &c;
            at = k;
        }
    }
    if (number) *number = found ? at : 0;
    return found;
}

std::string names_file_text(int32_t set, const std::vector<std::string>& names) {
    std::string out = "# Stage names of set " + std::to_string(set) +
                      ", written by stagec from the first lines of the stage sources.\n";
    // A set of one chapter (the demonstration, the hidden set) is its own chapter: no card.
    const bool chapters = stage_chapter_count(set) > 1;
    for (int32_t n = 1; n < int32_t(names.size()) && n <= MAX_STAGE; n++) {
        int32_t number = 0;
        const StageChapter* c = stage_chapter_entry(set, n, &number);
        if (chapters && c && c->first == n)
            out += "chapter " + std::to_string(n) + " " + c->title + "\n";
        if (!names[size_t(n)].empty())
            out += "stage " + std::to_string(n) + " " + names[size_t(n)] + "\n";
    }
    return out;
}
