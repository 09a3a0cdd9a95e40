// The difficulty curve: within each chapter no stage is easier on both measures (frames of the
// reference solution, search effort) than the one two places before it, and none is harder on
// both than the chapter's last. The measures of each stage, kept in a cache between runs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "search.h"
#include "stagecheck.h"

namespace fs = std::filesystem;

namespace {

// ---- The cache key -------------------------------------------------------------------------

// FNV-1a, 64 bits.
uint64_t fnv(uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    return h;
}
const uint64_t kFnvStart = 14695981039346656037ULL;

// This program's own bytes: the game's rules, the search and the compiler are linked into it,
// so a change to any of them gives another key.
uint64_t program_key() {
    static uint64_t key = 0;
    if (key) return key;
    std::string exe;
    char path[4096];
    const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len > 0) {
        path[len] = 0;
        if (read_text_file(path, &exe) != 0) exe.clear();
    }
    // A program that cannot read itself keys on nothing that lasts: its cache is never reused.
    key = exe.empty() ? fnv(kFnvStart, std::to_string(getpid()) + "-" + std::to_string(time(0)))
                      : fnv(kFnvStart, exe);
    return key;
}

// Every compiled file of a set (the rooms an exit leads to change what the search finds).
uint64_t set_key(const std::string& data_tree, int32_t set) {
    static std::map<std::pair<std::string, int32_t>, uint64_t> keys;
    auto it = keys.find({data_tree, set});
    if (it != keys.end()) return it->second;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator d(fs::path(data_tree) / "data" / std::to_string(set), ec), end;
         !ec && d != end; d.increment(ec))
        if (d->is_regular_file(ec)) files.push_back(d->path().string());
    std::sort(files.begin(), files.end());
    uint64_t h = fnv(kFnvStart, "set " + std::to_string(set));
    for (const std::string& f : files) {
        std::string bytes;
        if (read_text_file(f, &bytes) != 0) bytes = "(unreadable)";
        h = fnv(fnv(h, fs::path(f).filename().string()), bytes);
    }
    keys[{data_tree, set}] = h;
    return h;
}

std::string hex(uint64_t v) {
    char b[24];
    snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
    return b;
}

// ---- Judging -------------------------------------------------------------------------------

// Effort as an ordering: a beam that found no clear is harder than any that did.
bool less_effort(const StageFigures& a, const StageFigures& b) {
    if (!a.effort_found) return false;
    return !b.effort_found || a.effort < b.effort;
}

std::string effort_text(const StageFigures& f) {
    return f.effort_found
               ? "effort " + std::to_string(f.effort)
               : "no clear by the effort's beam (" + std::to_string(f.effort) + " tried)";
}

std::string measures(const StageFigures& f) {
    return std::to_string(f.frames) + " frames, " + effort_text(f);
}

} // namespace

int32_t curve_measure(const CheckContext& ctx, const StageEntry& s, const std::string& cache_dir,
                      StageFigures* f, std::string* err) {
    *f = StageFigures{};
    f->set = s.set;
    f->n = s.n;
    std::string solution;
    if (s.replay_file.empty() || read_text_file(s.replay_file, &solution) != 0) {
        *err = s.replay_file.empty() ? "no solution" : s.replay_file + ": cannot read the file";
        return -1;
    }
    const std::string key =
        "key " + hex(fnv(fnv(program_key() ^ set_key(ctx.data_tree, s.set), solution),
                         stage_label(s.set, s.n)));
    const std::string file =
        cache_dir.empty() ? ""
                          : (fs::path(cache_dir) / (stage_label(s.set, s.n) + ".txt")).string();
    std::string cached;
    if (!file.empty() && read_text_file(file, &cached) == 0 &&
        cached.compare(0, key.size() + 1, key + "\n") == 0) {
        StageFigures c;
        std::string why;
        if (figures_parse(cached.substr(key.size() + 1), &c, &why) == 0 && c.set == s.set &&
            c.n == s.n && c.effort_measured) {
            *f = c;
            return 0;
        }
    }
    if (measure_stage(ctx.data_tree, s.set, s.n, s.replay_file, solution, false, f, err) != 0 ||
        measure_effort(ctx.data_tree, s.set, s.n, f, err, ctx.budget.threads) != 0)
        return -1;
    if (!file.empty()) {
        // A cache that cannot be written costs the next run its time, nothing else.
        std::error_code ec;
        fs::create_directories(cache_dir, ec);
        const std::string text = key + "\n" + figures_format(*f);
        if (write_file_atomic(file, text.data(), text.size()) != 0)
            fprintf(stderr, "stagecheck: %s: cannot write the cache\n", file.c_str());
    }
    return 0;
}

std::vector<CheckResult> check_curve(const std::vector<StageFigures>& figures) {
    // The stages of each chapter in number order.
    std::map<std::pair<int32_t, int32_t>, std::map<int32_t, const StageFigures*>> chapters;
    for (const StageFigures& f : figures) {
        int32_t chapter = 0;
        stage_chapter_entry(f.set, f.n, &chapter);
        chapters[{f.set, chapter}][f.n] = &f;
    }
    std::vector<CheckResult> out;
    for (const auto& ch : chapters) {
        const std::map<int32_t, const StageFigures*>& st = ch.second;
        const StageFigures* last = st.rbegin()->second;
        for (const auto& kv : st) {
            const StageFigures& f = *kv.second;
            CheckResult r;
            r.set = f.set;
            r.n = f.n;
            r.check = "curve";
            if (!f.cleared || !f.effort_measured) {
                r.outcome = "uncleared";
                r.detail = "its solution does not clear the stage: nothing to compare";
                out.push_back(r);
                continue;
            }
            r.outcome = "pass";
            r.detail = measures(f);
            std::vector<std::string> why;
            auto before = st.find(f.n - 2);
            if (before != st.end() && before->second->cleared && before->second->effort_measured) {
                const StageFigures& b = *before->second;
                if (f.frames < b.frames && less_effort(f, b)) {
                    r.outcome = "easier";
                    why.push_back("fewer frames and less effort than " + stage_label(b.set, b.n) +
                                  " two places before it (" + measures(b) + ")");
                }
            }
            if (last != &f && last->cleared && last->effort_measured && f.frames > last->frames &&
                less_effort(*last, f)) {
                if (r.outcome == "pass") r.outcome = "last";
                why.push_back("more frames and more effort than the chapter's last stage, " +
                              stage_label(last->set, last->n) + " (" + measures(*last) + ")");
            }
            for (const std::string& w : why) r.detail += "; " + w;
            out.push_back(r);
        }
    }
    return out;
}
