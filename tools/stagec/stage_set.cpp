// Compiles whole stage sets (or single stage files) into a game directory's data tree.
#include "stagec.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One job per set directory, however many paths name it: job_for finds or adds it, collect_jobs
// fills in the stages, and read_names adds the names just before compiling.
struct SetJob {
    fs::path dir;
    int32_t set;
    bool whole;                     // every stage of the directory, so stale maps may be removed
    bool exists[MAX_STAGE + 1];     // stage numbers present in the directory
    std::vector<int32_t> stages;    // the stage numbers to compile
    std::vector<std::string> names; // names of stages 1..k of the whole set, for its names file
};

// A parsed room waiting for the write phase, with the numbers that make its output path: set 2,
// stage 7 goes to data/2/1_7.map and its three companions.
struct Compiled {
    int32_t set;
    int32_t n;
    StageRoom room;
};

// Each message counts as an error: the run functions measure how far msgs has grown, so a note
// meant only as information would stop the writing.
void note(std::vector<StageMessage>* msgs, const std::string& file, const std::string& text) {
    msgs->push_back({file, 0, 0, text});
}

// Reads one or two decimal digits, so "12" gives 1 * 10 + 2 = 12 and the range is 0..99; an empty,
// longer or non-digit name gives -1.
int32_t set_number(const fs::path& dir) {
    std::string name = dir.filename().string();
    if (name.empty() || name.size() > 2) return -1;
    int32_t n = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Lists the stage files of a set directory; false (with a message) on a misnamed one.
bool scan_set(SetJob* job, std::vector<StageMessage>* msgs) {
    memset(job->exists, 0, sizeof job->exists);
    std::error_code ec;
    bool ok = true;
    for (const fs::directory_entry& e : fs::directory_iterator(job->dir, ec)) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".stage") continue;
        int32_t n = stage_number_from_name(name);
        if (n < 0) {
            note(msgs, e.path().string(), "a stage file is named N.stage with N in 1..50");
            ok = false;
            continue;
        }
        job->exists[n] = true;
    }
    // When the directory cannot be opened the iterator starts at its end, so the loop runs zero
    // times and only ec tells this from an empty directory.
    if (ec) {
        note(msgs, job->dir.string(), "cannot read the directory");
        return false;
    }
    return ok;
}

// Returns the directory's one job, adding it on first use, or null with a message when its name or
// contents are refused. The pointer leads into *jobs and holds only while the vector does not
// reallocate.
SetJob* job_for(std::vector<SetJob>* jobs, const fs::path& dir, std::vector<StageMessage>* msgs) {
    // The canonical path makes different spellings of a directory compare equal, and turns "."
    // into a real name that set_number can read.
    fs::path canon = fs::weakly_canonical(dir);
    for (SetJob& j : *jobs)
        if (j.dir == canon) return &j;
    int32_t set = set_number(canon);
    if (set < 0) {
        note(msgs, dir.string(), "a stage set directory is named by its set number (0, 1, 2, ...)");
        return nullptr;
    }
    jobs->push_back(SetJob{});
    SetJob* j = &jobs->back();
    j->dir = canon;
    j->set = set;
    j->whole = false;
    if (!scan_set(j, msgs)) {
        // A refused set must not stay behind as an empty job, or later paths would find it and the
        // runs would process it.
        jobs->pop_back();
        return nullptr;
    }
    return j;
}

// A set must run 1..k: the game plays on to k + 1 and takes a missing map for the ending.
bool check_no_gaps(const SetJob& j, std::vector<StageMessage>* msgs) {
    // Finds the highest stage first, then the lowest hole under it: with 1, 2 and 4 present, last
    // is 4 and the message names 3.stage.
    int32_t last = 0;
    for (int32_t n = 1; n <= MAX_STAGE; n++)
        if (j.exists[n]) last = n;
    if (last == 0) {
        note(msgs, j.dir.string(), "the stage set holds no stage");
        return false;
    }
    for (int32_t n = 1; n < last; n++)
        if (!j.exists[n]) {
            note(msgs, (j.dir / (std::to_string(n) + ".stage")).string(),
                 "missing: stage numbers run from 1 without gaps (the set ends at the first gap)");
            return false;
        }
    return true;
}

// The names of every stage of the set, also when only some of its stages are compiled: the
// names file always describes the whole set.
void read_names(SetJob* j, std::vector<StageMessage>* msgs) {
    int32_t last = 0;
    for (int32_t n = 1; n <= MAX_STAGE; n++)
        if (j->exists[n]) last = n;
    // One slot more than the highest stage, because names[n] belongs to stage n: three stages need
    // four slots.
    j->names.assign(size_t(last + 1), std::string());
    for (int32_t n = 1; n <= last; n++) {
        std::string file = (j->dir / (std::to_string(n) + ".stage")).string();
        std::string text, why;
        if (read_text_file(file, &text) != 0) {
            note(msgs, file, "cannot read the file");
            continue;
        }
        std::string name = stage_name(text);
        if (!stage_name_check(name, &why)) {
            msgs->push_back({file, 1, 1, why});
            continue;
        }
        j->names[size_t(n)] = name;
    }
}

// Goes by exists, not by the stages compiled: with 1..12 present it tries the maps of 13..50. A
// file that is not there is no error, and a failed removal is dropped with ec.
void remove_stale(const fs::path& out, const SetJob& j) {
    const char* prefixes[4] = {"1_", "2_", "i1_", "e1_"};
    for (int32_t n = 1; n <= MAX_STAGE; n++) {
        if (j.exists[n]) continue;
        for (const char* p : prefixes) {
            std::error_code ec;
            fs::remove(out / (p + std::to_string(n) + ".map"), ec);
        }
    }
}

// Sorts the paths into set jobs (a directory: all its stages; a file: that stage); a path that
// is neither gets a message.
void collect_jobs(const std::vector<std::string>& paths, std::vector<SetJob>* jobs,
                  std::vector<StageMessage>* msgs) {
    // Each path adds at most one job, so with this room the vector never moves the jobs that
    // job_for points to.
    jobs->reserve(paths.size());
    for (const std::string& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            SetJob* j = job_for(jobs, p, msgs);
            if (!j) continue;
            j->whole = true;
            // Stages from single-file paths given earlier are listed again by the loop below;
            // without the clear they would be compiled twice.
            j->stages.clear();
            for (int32_t n = 1; n <= MAX_STAGE; n++)
                if (j->exists[n]) j->stages.push_back(n);
            continue;
        }
        int32_t n = stage_number_from_name(fs::path(p).filename().string());
        if (!fs::is_regular_file(p, ec) || n < 0) {
            note(msgs, p, "not a set directory nor a stage file named N.stage");
            continue;
        }
        SetJob* j = job_for(
            jobs, fs::path(p).parent_path().empty() ? "." : fs::path(p).parent_path(), msgs);
        if (j && std::find(j->stages.begin(), j->stages.end(), n) == j->stages.end())
            j->stages.push_back(n);
    }
}

std::string stage_file(const SetJob& j, int32_t n) {
    return (j.dir / (std::to_string(n) + ".stage")).string();
}

} // namespace

int32_t stagec_restyle_run(const std::vector<std::string>& paths, std::vector<std::string>* changed,
                           std::vector<StageMessage>* msgs) {
    size_t first_msg = msgs->size();
    std::vector<SetJob> jobs;
    collect_jobs(paths, &jobs, msgs);
    // Pairs of path and new text, held until every source has passed. A text that restyling leaves
    // as it was is not added, so its file is not touched.
    std::vector<std::pair<std::string, std::string>> rewrites;
    for (const SetJob& j : jobs)
        for (int32_t n : j.stages) {
            std::string file = stage_file(j, n), text, out;
            if (read_text_file(file, &text) != 0) {
                note(msgs, file, "cannot read the file");
                continue;
            }
            StageMessage err;
            if (stage_restyle(file, text, j.set, n, j.exists, &out, &err) != 0)
                msgs->push_back(err);
            else if (out != text)
                rewrites.push_back({file, out});
        }
    int32_t errors = int32_t(msgs->size() - first_msg);
    if (errors) return errors;
    for (const auto& w : rewrites) {
        if (write_file_atomic(w.first, w.second.data(), w.second.size()) != 0) {
            note(msgs, w.first, "cannot write the file");
            // Files written before this one keep their new text and are already listed in
            // *changed.
            return 1;
        }
        changed->push_back(w.first);
    }
    return 0;
}

int32_t stagec_run(const std::vector<std::string>& paths, const std::string& out_root,
                   std::vector<StageMessage>* msgs) {
    size_t first_msg = msgs->size();
    std::vector<SetJob> jobs;
    collect_jobs(paths, &jobs, msgs);

    // 1. Read and check everything.
    std::vector<Compiled> done;
    for (SetJob& j : jobs) {
        if (!check_no_gaps(j, msgs)) continue;
        read_names(&j, msgs);
        for (int32_t n : j.stages) {
            std::string file = stage_file(j, n);
            std::string text;
            if (read_text_file(file, &text) != 0) {
                note(msgs, file, "cannot read the file");
                continue;
            }
            // The room is parsed straight into the vector's last element, and a failed parse takes
            // it off again. c is good only until the next push_back.
            done.push_back(Compiled{});
            Compiled& c = done.back();
            c.set = j.set;
            c.n = n;
            StageMessage err;
            if (stage_parse(file, text, j.exists, &c.room, &err) != 0) {
                msgs->push_back(err);
                done.pop_back();
            }
        }
    }
    int32_t errors = int32_t(msgs->size() - first_msg);
    if (errors) return errors;

    // 2. Only then write.
    for (const SetJob& j : jobs) {
        // All directories are made before the first map, so a failure here leaves every existing
        // map as it was.
        fs::path out = fs::path(out_root) / "data" / std::to_string(j.set);
        std::error_code ec;
        fs::create_directories(out, ec);
        if (ec) {
            note(msgs, out.string(), "cannot create the directory");
            return 1;
        }
    }
    for (const Compiled& c : done) {
        std::string out = (fs::path(out_root) / "data" / std::to_string(c.set)).string();
        StageMessage err;
        if (stage_write(out, c.n, c.room, &err) != 0) {
            msgs->push_back(err);
            return 1;
        }
    }
    // Names and removals come after the last map, so a failed map write returns with the old names
    // file and the stale maps still in place.
    for (const SetJob& j : jobs) {
        fs::path dir = fs::path(out_root) / "data" / std::to_string(j.set);
        std::string text = names_file_text(j.set, j.names);
        if (write_file_atomic((dir / "names.txt").string(), text.data(), text.size()) != 0) {
            note(msgs, (dir / "names.txt").string(), "cannot write the file");
            return 1;
        }
        if (j.whole) remove_stale(dir, j);
    }
    return 0;
}
