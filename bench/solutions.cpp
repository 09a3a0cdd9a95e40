// The bundled stage solutions for the benchmarks: stages/<set>/<n>.replay expanded to frame words.
#include "solutions.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "stagec.h"

namespace fs = std::filesystem;

// Turns replay text files into frame words, one stage at a time or as a sorted list. The list
// function finds the files by name and passes each pair of numbers here, where the path is
// rebuilt, read and expanded. An unreadable file returns false with the output untouched, but a
// failed expansion leaves it partly filled.
bool BundledSolution(int32_t set, int32_t stage, Solution* out) {
    const std::string path = std::string(ACTGAME_STAGES_DIR) + "/" + std::to_string(set) + "/" +
                             std::to_string(stage) + ".replay";
    std::string text;
    if (read_text_file(path, &text) != 0) return false;
    out->set = set;
    out->stage = stage;
    // Sized before the call below, which receives only a bare pointer to fill.
    out->words.assign(REPLAY_WORDS, 0);
    StageMessage err;
    return replay_expand(path, text, out->words.data(), &out->frames, &err) == 0;
}

std::vector<Solution> BundledSolutions() {
    std::vector<Solution> all;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(ACTGAME_STAGES_DIR, ec)) {
        const std::string set = d.path().filename().string();
        // Digits only, since std::stoi throws on a name without a leading number.
        if (!d.is_directory() || set.find_first_not_of("0123456789") != std::string::npos) continue;
        for (const auto& f : fs::directory_iterator(d.path(), ec)) {
            if (f.path().extension() != ".replay") continue;
            const std::string n = f.path().stem().string();
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
            Solution s;
            if (BundledSolution(std::stoi(set), std::stoi(n), &s)) all.push_back(std::move(s));
        }
    }
    // Directory iteration has no defined order; comparing numbers puts stage 2 before 10.
    std::sort(all.begin(), all.end(), [](const Solution& a, const Solution& b) {
        return a.set != b.set ? a.set < b.set : a.stage < b.stage;
    });
    return all;
}
