// Compact replay text to frame words and back, through the replay expander's own code.
#include "replay_io.h"

#include "stagec.h"

bool ReadReplayText(const std::string& path, std::vector<int32_t>* words, int32_t* frames,
                    std::string* err) {
    std::string text;
    if (read_text_file(path, &text) != 0) {
        *err = path + ": cannot read the file";
        return false;
    }
    // replay_expand fills a caller's buffer of REPLAY_WORDS, so the vector must have its full size
    // before data() is passed.
    words->assign(REPLAY_WORDS, 0);
    StageMessage m;
    if (replay_expand(path, text, words->data(), frames, &m) != 0) {
        *err = stage_message_format(m);
        return false;
    }
    return true;
}

std::string ReplayText(const std::vector<int32_t>& words) {
    // replay_compact gets a bare pointer without a length, so a copy is padded with zeros, or cut,
    // to 36000 words and the caller's vector stays as it was.
    std::vector<int32_t> all(words);
    all.resize(REPLAY_WORDS, 0);
    return replay_compact(all.data());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    return write_file_atomic(path, text.data(), text.size()) == 0;
}
