// stagec: compiles stage sources into the game's map files under OUTPUT/data/<set>/.
#include "stagec.h"

#include <cstdio>
#include <cstring>

namespace {

// Both callers return 2 after this, which keeps a wrong command line apart from sources with
// errors, where the program returns 1.
void usage() {
    fprintf(stderr,
            "usage: stagec [-o OUTPUT] SET_DIR|STAGE_FILE...\n"
            "       stagec --restyle SET_DIR|STAGE_FILE...\n"
            "       stagec --legend\n"
            "Compiles every N.stage of each set directory (named by its set number), or the\n"
            "given stage files, into OUTPUT/data/<set>/ (OUTPUT defaults to the current\n"
            "directory). Nothing is written unless every source is valid.\n"
            "--restyle rewrites the sources in place in their chapter's look (backdrop, solid\n"
            "tiles by their neighbours, caps, exit marks); nothing else in them changes.\n");
}

// The names are indexed by legend kind, so they must stand in the order of the kinds' numbers. A
// kind added without a name leaves a null pointer here.
void print_legend() {
    const char* names[LEGEND_KINDS] = {"tile", "object", "snack"};
    for (int32_t k = 0; k < LEGEND_KINDS; k++) {
        std::vector<std::pair<std::string, int32_t>> list;
        legend_default_list(k, &list);
        for (const auto& e : list) printf("%s %s %d\n", names[k], e.first.c_str(), e.second);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    std::vector<std::string> paths;
    bool restyle = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--restyle")) {
            restyle = true;
            continue;
        }
        // Takes effect as soon as the scan reaches it: arguments after it are not looked at, and
        // paths before it are dropped.
        if (!strcmp(argv[i], "--legend")) {
            print_legend();
            return 0;
        }
        // An -o with nothing after it fails this test and falls through to the dash test below,
        // which prints the usage. When -o is given twice the last one counts.
        if (!strcmp(argv[i], "-o") && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        if (argv[i][0] == '-') {
            usage();
            return 2;
        }
        paths.push_back(argv[i]);
    }
    if (paths.empty()) {
        usage();
        return 2;
    }
    std::vector<StageMessage> msgs;
    // The output folder goes only to stagec_run, so -o has no effect together with --restyle.
    if (restyle) {
        std::vector<std::string> changed;
        int32_t errors = stagec_restyle_run(paths, &changed, &msgs);
        for (const StageMessage& m : msgs) fprintf(stderr, "%s\n", stage_message_format(m).c_str());
        if (errors) {
            fprintf(stderr, "stagec: %d error(s); no source rewritten\n", errors);
            return 1;
        }
        for (const std::string& f : changed) printf("restyled %s\n", f.c_str());
        return 0;
    }
    int32_t errors = stagec_run(paths, out, &msgs);
    // Printed before the error count is tested, so messages that are not errors show on a
    // successful run too.
    for (const StageMessage& m : msgs) fprintf(stderr, "%s\n", stage_message_format(m).c_str());
    if (errors) {
        fprintf(stderr, "stagec: %d error(s); no map file written\n", errors);
        return 1;
    }
    return 0;
}
