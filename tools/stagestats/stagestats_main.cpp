// stagestats: a stage solution's figures, the stage table and plot, and the room atlases.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "runner_core.h"
#include "stagestats.h"

namespace fs = std::filesystem;

namespace {

// Turns a command line into one of three jobs: measuring one solution into a figures file,
// building the table and plot from a folder of such files, or drawing a set's rooms on one sheet.
// main splits the arguments into an option map, and the command then checks that map before it
// touches a file. Figures have to be measured before docs runs, because docs stops at the first
// solved stage whose figures it cannot read. Exit status 2 means a bad command line, 1 a job that
// failed with its reason on stderr, and 0 success.
void usage() {
    fprintf(stderr,
            "usage: stagestats measure --data GAME_DIR --set S --stage N --replay FILE.replay\n"
            "                          [--no-tolerance] [--no-effort] -o FIGURES.txt\n"
            "       stagestats docs --stages STAGES_DIR --figures DIR --md OUT.md --png OUT.png\n"
            "                       [--search SEARCH_RESULTS.txt]\n"
            "       stagestats atlas --data GAME_DIR --set S -o OUT.png\n"
            "measure plays one solution (and, for the tolerance, every single change of it)\n"
            "and measures the search effort (stagesearch --effort);\n"
            "docs writes the table and plot of sets 1 and 2 from the figures DIR/S-N.txt (and\n"
            "the rope verdicts of the search, lines 'SET-N proven|searched|cleared|open');\n"
            "atlas draws every room of a set into one contact sheet.\n");
}

// Options "--name value" (and the flags given) into a map; false on a stray word.
bool parse_options(int argc, char** argv, const std::vector<std::string>& flags,
                   std::map<std::string, std::string>* opt) {
    // Starts at 2, after the program name and the command. A repeated option keeps its last value.
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        bool flag = false;
        for (const std::string& f : flags) flag = flag || a == f;
        // Flags are matched before the dash rule so that they do not take the next word as a
        // value: in "--no-effort -o F", F belongs to -o.
        if (flag) {
            (*opt)[a] = "1";
            continue;
        }
        // A name in last place has no value and fails. The value is taken as it stands, even with
        // a leading dash: "--data --set 1" stores "--set" under --data and then fails on the stray
        // "1".
        if (a.size() < 2 || a[0] != '-' || i + 1 >= argc) return false;
        (*opt)[a] = argv[++i];
    }
    return true;
}

// True when every option given is one the command knows.
bool known(const std::map<std::string, std::string>& opt, const std::vector<std::string>& keys) {
    // parse_options accepts any dashed name, so a misspelt option is caught here instead of being
    // ignored.
    for (const auto& kv : opt) {
        bool ok = false;
        for (const std::string& k : keys) ok = ok || kv.first == k;
        if (!ok) return false;
    }
    return true;
}

// Reads a required whole number within lo..hi. A missing option fails just like a bad one, and
// *out may be used only after true, since an out-of-range value is stored too.
bool number(const std::map<std::string, std::string>& opt, const char* key, int32_t lo, int32_t hi,
            int32_t* out) {
    auto it = opt.find(key);
    // At most three characters, all digits, so stoi can neither throw nor overflow, and signs or
    // spaces are refused. "007" gives 7, while "0050" is too long.
    if (it == opt.end() || it->second.empty() || it->second.size() > 3 ||
        it->second.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = std::stoi(it->second);
    return *out >= lo && *out <= hi;
}

int measure(std::map<std::string, std::string>& opt) {
    int32_t set = 0, n = 0;
    if (!known(opt,
               {"--data", "--set", "--stage", "--replay", "--no-tolerance", "--no-effort", "-o"}) ||
        !opt.count("--data") || !opt.count("--replay") || !opt.count("-o") ||
        !number(opt, "--set", 0, 99, &set) || !number(opt, "--stage", 1, MAX_STAGE, &n)) {
        usage();
        return 2;
    }
    std::string text, err;
    if (read_text_file(opt["--replay"], &text) != 0) {
        fprintf(stderr, "%s: cannot read the file\n", opt["--replay"].c_str());
        return 1;
    }
    StageFigures f;
    // Both calls fill the same figures. The effort search runs only after the solution has been
    // played without error, so err holds the reason of whichever step failed.
    if (measure_stage(opt["--data"], set, n, opt["--replay"], text, !opt.count("--no-tolerance"),
                      &f, &err) != 0 ||
        (!opt.count("--no-effort") && measure_effort(opt["--data"], set, n, &f, &err) != 0)) {
        fprintf(stderr, "stagestats: %s\n", err.c_str());
        return 1;
    }
    std::string out = figures_format(f);
    // Reached only when the measuring succeeded, so a failed run leaves an earlier figures file as
    // it was.
    if (write_file_atomic(opt["-o"], out.data(), out.size()) != 0) {
        fprintf(stderr, "%s: cannot write the file\n", opt["-o"].c_str());
        return 1;
    }
    return 0;
}

// Reads and checks all its input (verdicts, stages, figures) before writing the first output. The
// table is written before the plot, so a failure on the plot leaves the new table in place.
int docs(std::map<std::string, std::string>& opt) {
    const std::vector<std::string> keys = {"--stages", "--figures", "--md", "--png"};
    // keys are the required options; all adds the optional --search, so that known accepts it
    // without docs demanding it.
    std::vector<std::string> all = keys;
    all.push_back("--search");
    for (const std::string& k : keys)
        if (!opt.count(k) || !known(opt, all)) {
            usage();
            return 2;
        }
    std::map<std::string, std::string> verdicts;
    if (opt.count("--search")) {
        std::string text, err;
        if (read_text_file(opt["--search"], &text) != 0 ||
            search_verdicts_parse(text, &verdicts, &err) != 0) {
            // err is still empty when the read failed, because the parser did not run; that
            // decides which message is printed.
            fprintf(stderr, "%s: %s\n", opt["--search"].c_str(),
                    err.empty() ? "cannot read the file" : err.c_str());
            return 1;
        }
    }
    std::vector<StageEntry> stages, set;
    std::vector<StageMessage> msgs;
    for (int s : {1, 2}) {
        if (stage_set_load((fs::path(opt["--stages"]) / std::to_string(s)).string(), &set, &msgs) !=
            0) {
            for (const StageMessage& m : msgs)
                fprintf(stderr, "%s\n", stage_message_format(m).c_str());
            return 1;
        }
        stages.insert(stages.end(), set.begin(), set.end());
    }
    // Every stage with a solution needs its figures: a table with a gap would mislead.
    std::vector<StageFigures> figures;
    figures.reserve(stages.size());
    for (const StageEntry& s : stages) {
        if (s.replay_file.empty()) continue;
        fs::path file = fs::path(opt["--figures"]) /
                        (std::to_string(s.set) + "-" + std::to_string(s.n) + ".txt");
        std::string text, err;
        StageFigures f;
        if (read_text_file(file.string(), &text) != 0) {
            fprintf(stderr, "%s: cannot read the figures\n", file.string().c_str());
            return 1;
        }
        // The figures carry their own set and number, so a file copied or renamed to another
        // stage's name is refused.
        if (figures_parse(text, &f, &err) != 0 || f.set != s.set || f.n != s.n) {
            fprintf(stderr, "%s: %s\n", file.string().c_str(),
                    err.empty() ? "figures of another stage" : err.c_str());
            return 1;
        }
        figures.push_back(f);
    }
    // Rows point into stages and figures, so neither vector may grow or be destroyed until the
    // table has been made.
    std::vector<StageRow> rows;
    for (const StageEntry& s : stages) {
        StageRow r;
        r.stage = &s;
        for (const StageFigures& f : figures)
            if (f.set == s.set && f.n == s.n) r.figures = &f;
        // Same key form as search_verdicts_parse builds from the parsed numbers, so a line for
        // "2-07" is found as "2-7". Without a verdict the table falls back on the solution's own
        // result.
        auto v = verdicts.find(std::to_string(s.set) + "-" + std::to_string(s.n));
        if (v != verdicts.end()) r.rope_search = v->second;
        rows.push_back(r);
    }
    std::string md = stage_table_markdown(rows);
    if (write_file_atomic(opt["--md"], md.data(), md.size()) != 0) {
        fprintf(stderr, "%s: cannot write the file\n", opt["--md"].c_str());
        return 1;
    }
    if (!rgb_write_png(stage_plot(figures), opt["--png"])) {
        fprintf(stderr, "%s: cannot write the file\n", opt["--png"].c_str());
        return 1;
    }
    return 0;
}

int atlas(std::map<std::string, std::string>& opt) {
    int32_t set = 0;
    if (!known(opt, {"--data", "--set", "-o"}) || !opt.count("--data") || !opt.count("-o") ||
        !number(opt, "--set", 0, 99, &set)) {
        usage();
        return 2;
    }
    std::vector<RoomShot> shots;
    std::string err;
    if (room_shots(opt["--data"], set, &shots, &err) != 0) {
        fprintf(stderr, "stagestats: %s\n", err.c_str());
        return 1;
    }
    const std::string title = set == 1   ? "NORMAL SET"
                              : set == 2 ? "HIDDEN SET"
                                         : "STAGE SET " + std::to_string(set);
    // A quarter of the room's size each, ten to a row: 50 rooms fit a sheet of 1644 x 684.
    if (!rgb_write_png(room_atlas(shots, title, 4, 10), opt["-o"])) {
        fprintf(stderr, "%s: cannot write the file\n", opt["-o"].c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    std::string cmd = argv[1];
    std::map<std::string, std::string> opt;
    // Both flags are accepted here for any command; docs and atlas then refuse them through known.
    if (!parse_options(argc, argv, {"--no-tolerance", "--no-effort"}, &opt)) {
        usage();
        return 2;
    }
    if (cmd == "measure") return measure(opt);
    if (cmd == "docs") return docs(opt);
    if (cmd == "atlas") return atlas(opt);
    usage();
    return 2;
}
