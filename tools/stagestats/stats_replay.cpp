// Solutions as text and words: the runs of a compact replay, the single changes of the
// tolerance figure, the rope key taken out, and the pushes of the rope key.
#include "stagestats.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool rope_held(int32_t w) {
    return replay_word_has(w, RK_ROPE);
}

} // namespace

int32_t replay_runs(const std::string& file, const std::string& text, std::vector<ReplayRun>* runs,
                    StageMessage* err) {
    runs->clear();
    // The expander is the judge of the text; only a text it takes is split into runs.
    std::vector<int32_t> words(REPLAY_WORDS);
    int32_t frames = 0;
    if (replay_expand(file, text, words.data(), &frames, err) != 0) return -1;
    int32_t line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        line++;
        size_t i = pos;
        while (i < end && is_blank(text[i])) i++;
        // The first token of a line that is not a comment is its frame count.
        if (i < end && text[i] != '#') {
            size_t j = i;
            while (j < end && !is_blank(text[j])) j++;
            ReplayRun r;
            r.line = line;
            r.count_pos = i;
            r.count_len = j - i;
            r.count = std::stoi(text.substr(i, j - i));
            runs->push_back(r);
        }
        pos = end + 1;
    }
    return 0;
}

std::string replay_with_run_length(const std::string& text, const ReplayRun& run, int32_t count) {
    if (count > 0)
        return text.substr(0, run.count_pos) + std::to_string(count) +
               text.substr(run.count_pos + run.count_len);
    size_t begin = text.rfind('\n', run.count_pos);
    begin = begin == std::string::npos ? 0 : begin + 1;
    size_t end = text.find('\n', run.count_pos);
    end = end == std::string::npos ? text.size() : end + 1;
    return text.substr(0, begin) + text.substr(end);
}

std::vector<std::string> replay_single_changes(const std::string& text,
                                               const std::vector<ReplayRun>& runs) {
    std::vector<std::string> out;
    for (const ReplayRun& r : runs)
        for (int32_t d : {1, -1, 2, -2}) {
            int32_t count = r.count + d;
            if (count < 0) continue;
            out.push_back(replay_with_run_length(text, r, count));
        }
    return out;
}

void replay_without_rope(int32_t* words) {
    for (int32_t i = 0; i < REPLAY_WORDS; i++)
        if (rope_held(words[i])) {
            int32_t flags[RK_FIELDS];
            replay_word_decode(words[i], flags);
            flags[RK_ROPE] = 0;
            words[i] = replay_word_encode(flags);
        }
}

int32_t replay_rope_pushes(const int32_t* words, int32_t frames) {
    int32_t pushes = 0;
    if (frames > REPLAY_MAX_FRAME) frames = REPLAY_MAX_FRAME;
    for (int32_t k = 1; k <= frames; k++)
        if (rope_held(words[k]) && !rope_held(words[k - 1])) pushes++;
    return pushes;
}
