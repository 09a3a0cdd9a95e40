// Beam search over macro actions (hold keys for some frames), stepping the game's own rules.
//
// Each round expands every kept state by every macro action that applies to it (walking,
// jumping and shooting the rope when free; swinging, dropping and jumping off when hanging),
// scores the results (snacks left, distance to the nearest one) and keeps the best `beam` of
// those never kept before. The rules live in global state, so the work is split between
// forked worker processes; states travel between them as captures in shared memory.
#include "search.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "act/act.h"
#include "moves.h"
#include "world.h"

namespace {

// ---- States ------------------------------------------------------------------------------

struct NodeInfo {
    int64_t score;     // higher is better
    uint64_t tie;      // breaks equal scores the same way for any number of workers
    uint64_t key;      // the state, quantised: equal keys count as one state
    uint64_t cell;     // room, snacks and 32-pixel cell: the beam keeps few per cell
    int32_t parent;    // children: index of the parent state; parents: history entry
    int32_t dir;       // the macro's keys
    int32_t frames;    // frames of play so far
    int32_t hooks;     // rope hooks so far
    int32_t last_word; // the input word of the last frame
    int32_t slot;      // children: capture slot of the worker that made it
    int32_t remaining; // snacks left in the room
    int32_t dist;      // pixels to the nearest snack
    uint8_t kind;      // the macro
    uint8_t cleared;   // the macro cleared the room
    uint16_t len;      // frames of the macro
};

// Orders nodes for the sorts and for each worker's ordered set. Children of one round have
// distinct ties, so the order between them does not depend on which worker made them.
bool better(const NodeInfo& a, const NodeInfo& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.tie < b.tie;
}

struct Scoring {
    int32_t set;
    int32_t other_room; // the start room when only a clear of another room counts, else -1
    bool require_rope;
    int32_t grain;
    int32_t explore; // pixels of distance a state loses for each state kept in its cell before
    const std::unordered_map<uint64_t, int32_t>* cell_visits;
};

// Scores the live state and fills the keys of c.
void evaluate(const Scoring& s, NodeInfo* c) {
    const int32_t px = player[P_X] + 16, py = player[P_Y] + 16;
    int32_t remaining = 0;
    int64_t best = -1;
    for (int i = 0; i < ENEMY_USED; i++) {
        const int32_t* e = enemy[i];
        if (e[E_ACTIVE] != 1) continue;
        remaining++;
        const int32_t half = snack_size(e[E_SIZE_CLASS]) / 2;
        const int64_t dx = (int64_t)e[E_X] + half - px, dy = (int64_t)e[E_Y] + half - py;
        const int64_t d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < best) best = d2;
    }
    c->remaining = remaining;
    c->dist = best < 0 ? 0 : (int32_t)std::sqrt((double)best);
    c->key = StateKey(s.grain, true);
    const uint64_t cell = CellKey();
    c->cell = cell;

    // Most snacks eaten in the room, then the nearest snack; a cell the beam has kept many
    // states of counts as farther away, which moves the beam on when it is stuck near a snack
    // it cannot reach from there. Eaten, not left: a room entered through an exit starts
    // level with the one left, whatever its number of snacks.
    int32_t eaten = RoomSnacks(s.set, save_data[SD_STAGE]) - remaining;
    int64_t score;
    if (s.other_room >= 0) {
        // Looking for a clear of another room: the snacks of the start room do not count, and
        // any other room is better than it.
        const bool away = save_data[SD_STAGE] != s.other_room;
        if (!away) {
            eaten = 0;
            c->dist = 0;
        }
        score =
            (away ? 50000000 : 0) + (int64_t)eaten * 1000000 - (int64_t)c->dist * 256 - c->frames;
    } else {
        score = (int64_t)eaten * 1000000 - (int64_t)remaining * 1000 - (int64_t)c->dist * 256 -
                c->frames;
    }
    if (s.require_rope && c->hooks == 0) score -= 500000;
    if (s.cell_visits) {
        auto it = s.cell_visits->find(cell);
        if (it != s.cell_visits->end()) score -= (int64_t)it->second * s.explore * 256;
    }
    c->score = score;
}

// ---- Shared memory -----------------------------------------------------------------------

enum { MAX_WORKERS = 64, MAX_BEAM = 25600 };
enum : int64_t { VISITED_CAP = 1 << 24 };

// A state once kept, and its cell.
struct Visit {
    uint64_t key, cell;
};

struct Control {
    int32_t parents;                  // states to expand this round
    int64_t visited;                  // entries in the visited list
    int32_t children[MAX_WORKERS];    // children each worker kept
    int64_t stepped[MAX_WORKERS];     // frames each worker stepped
    NodeInfo cleared[MAX_WORKERS];    // each worker's best clear of the round
    int32_t has_cleared[MAX_WORKERS]; // the worker found a clear this round
    int32_t dropped[MAX_WORKERS];     // the worker left out states for want of room
    int32_t root_status;              // 0 play, 1 the prefix clears, 2 it dies, 3 error
    int32_t root_frames, root_hooks, root_last;
    char root_message[512];
};

void* map_shared(size_t bytes) {
    // A shared anonymous mapping made before fork is the same memory at the same address in every
    // worker, and it starts out zeroed, so root_status begins as 0. MAP_NORESERVE lets the large
    // areas be mapped without reserving swap for them.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

struct Shared {
    Control* ctl = nullptr;
    NodeInfo* parent_info = nullptr; // [beam]
    NodeInfo* child_info = nullptr;  // [workers][beam]
    Visit* visited = nullptr;        // [VISITED_CAP]
    char* parent_state = nullptr;    // [beam] captures
    char* child_state = nullptr;     // [workers][beam] captures
    size_t state_bytes = 0;
    int32_t beam = 0;
    int32_t workers = 0;
    int32_t cap = 0; // children each worker can keep
    size_t sizes[6] = {};

    bool open(int32_t b, int32_t w) {
        beam = b;
        workers = w;
        // The main process looks at the best 2 * `beam` new children of a round (the beam
        // takes few per cell from them); these lie among the best 2 * `beam` of each worker, so
        // the outcome is the same for any number of workers. Only past 2 GiB of captures do
        // workers keep fewer.
        state_bytes = WorldBytes();
        const size_t budget = (size_t)2 << 30;
        cap = 2 * b;
        if ((size_t)cap * w * state_bytes > budget)
            cap = std::max<int32_t>(b / w + 64, (int32_t)(budget / ((size_t)w * state_bytes)));
        sizes[0] = sizeof(Control);
        sizes[1] = sizeof(NodeInfo) * b;
        sizes[2] = sizeof(NodeInfo) * cap * w;
        sizes[3] = sizeof(Visit) * VISITED_CAP;
        sizes[4] = state_bytes * b;
        sizes[5] = state_bytes * cap * w;
        ctl = (Control*)map_shared(sizes[0]);
        parent_info = (NodeInfo*)map_shared(sizes[1]);
        child_info = (NodeInfo*)map_shared(sizes[2]);
        visited = (Visit*)map_shared(sizes[3]);
        parent_state = (char*)map_shared(sizes[4]);
        child_state = (char*)map_shared(sizes[5]);
        return ctl && parent_info && child_info && visited && parent_state && child_state;
    }
    void close() {
        void* ps[6] = {ctl, parent_info, child_info, visited, parent_state, child_state};
        for (int i = 0; i < 6; i++)
            if (ps[i]) munmap(ps[i], sizes[i]);
        ctl = nullptr;
    }
    char* parent_at(int32_t i) { return parent_state + state_bytes * i; }
    char* child_at(int32_t w, int32_t i) {
        return child_state + state_bytes * ((size_t)w * cap + i);
    }
};

// ---- Worker ------------------------------------------------------------------------------

struct Worker {
    const SearchOptions* opt;
    Shared* sh;
    int32_t id;
    Scoring scoring;
    std::vector<Family> free_f, hang_f;
    std::unordered_set<uint64_t> visited;
    std::unordered_map<uint64_t, int32_t> cell_visits;
    int64_t visited_seen = 0;
    // The children kept this round: the best `beam` by score, one per key.
    std::vector<NodeInfo> kept;
    std::set<std::pair<NodeInfo, int32_t>,
             bool (*)(const std::pair<NodeInfo, int32_t>&, const std::pair<NodeInfo, int32_t>&)>
        order{[](const std::pair<NodeInfo, int32_t>& a, const std::pair<NodeInfo, int32_t>& b) {
            if (better(a.first, b.first)) return true;
            if (better(b.first, a.first)) return false;
            return a.second < b.second;
        }};
    std::unordered_map<uint64_t, int32_t> by_key;
    int64_t stepped = 0;
    bool dropped = false; // a new state was left out for want of room
    bool has_cleared = false;
    NodeInfo cleared{};

    // Keeps the live state as a child when it is among the best; captures it into its slot.
    void offer(NodeInfo& c) {
        if (visited.count(c.key)) return;
        auto it = by_key.find(c.key);
        if (it != by_key.end()) {
            NodeInfo& old = kept[it->second];
            if (!better(c, old)) return;
            order.erase({old, it->second});
            c.slot = old.slot;
            old = c;
            order.insert({old, it->second});
            WorldCapture(sh->child_at(id, c.slot));
            return;
        }
        int32_t idx;
        if ((int32_t)kept.size() < sh->cap) {
            idx = (int32_t)kept.size();
            c.slot = idx;
            kept.push_back(c);
        } else {
            auto worst = std::prev(order.end());
            dropped = true;
            if (!better(c, worst->first)) return;
            idx = worst->second;
            by_key.erase(worst->first.key);
            order.erase(worst);
            c.slot = kept[idx].slot;
            kept[idx] = c;
        }
        by_key[c.key] = idx;
        order.insert({kept[idx], idx});
        WorldCapture(sh->child_at(id, c.slot));
    }

    void offer_clear(NodeInfo& c) {
        if (opt->require_rope && c.hooks == 0) return;
        if (opt->other_room && save_data[SD_STAGE] == opt->stage) return;
        if (!has_cleared || c.frames < cleared.frames ||
            (c.frames == cleared.frames && c.tie < cleared.tie)) {
            cleared = c;
            has_cleared = true;
        }
    }

    void expand(int32_t pi) {
        const NodeInfo& p = sh->parent_info[pi];
        const char* snap = sh->parent_at(pi);
        WorldRestore(snap);
        const bool hanging = player[P_HANGING] != 0;
        const std::vector<Family>& fams = hanging ? hang_f : free_f;
        bool dirty = false;
        for (size_t fi = 0; fi < fams.size(); fi++) {
            const Family& f = fams[fi];
            // A push needs the jump key up in the frame before.
            if ((f.kind == K_JUMP || f.kind == K_JUMPOFF) && replay_word_has(p.last_word, RK_JUMP))
                continue;
            if (dirty) WorldRestore(snap);
            dirty = true;
            uint16_t max = MoveLength(f);
            int32_t hooks = p.hooks;
            size_t stop = 0;
            for (int32_t i = 0; i < max; i++) {
                const int32_t word = MoveWord(f.kind, f.dir, i);
                const bool was_hanging = player[P_HANGING] != 0;
                WorldOutcome o = WorldStep(word);
                stepped++;
                if (!was_hanging && player[P_HANGING]) hooks++;
                NodeInfo c{};
                c.parent = pi;
                c.dir = f.dir;
                c.kind = f.kind;
                c.len = (uint16_t)(i + 1);
                c.frames = p.frames + i + 1;
                c.hooks = hooks;
                c.last_word = word;
                c.tie = ((uint64_t)pi << 20) | (fi << 8) | (uint64_t)i;
                if (o == WO_CLEARED) {
                    c.cleared = 1;
                    offer_clear(c);
                    break;
                }
                if (o != WO_PLAY) break;
                bool keep;
                if (f.kind == K_SHOOT) {
                    keep = player[P_HANGING] != 0;
                } else {
                    while (stop < 5 && f.stops[stop] && f.stops[stop] < i + 1) stop++;
                    keep = stop < 5 && f.stops[stop] == i + 1;
                }
                if (keep && SnackMask() == 0) {
                    // The last snack went this frame: the next frame clears, whatever the
                    // input. That frame is played instead of keeping the state.
                    keep = false;
                    if (i + 1 == max) max++;
                }
                if (keep) {
                    evaluate(scoring, &c);
                    offer(c);
                }
                if (f.kind == K_SHOOT && player[P_HANGING]) break;
            }
        }
    }

    void round() {
        // New keys of the visited list.
        for (; visited_seen < sh->ctl->visited && visited_seen < VISITED_CAP; visited_seen++) {
            visited.insert(sh->visited[visited_seen].key);
            cell_visits[sh->visited[visited_seen].cell]++;
        }
        kept.clear();
        order.clear();
        by_key.clear();
        has_cleared = false;
        dropped = false;
        for (int32_t pi = id; pi < sh->ctl->parents; pi += sh->workers) expand(pi);
        for (size_t i = 0; i < kept.size(); i++) sh->child_info[(size_t)id * sh->cap + i] = kept[i];
        sh->ctl->children[id] = (int32_t)kept.size();
        sh->ctl->stepped[id] = stepped;
        sh->ctl->has_cleared[id] = has_cleared;
        sh->ctl->dropped[id] = dropped;
        sh->ctl->cleared[id] = cleared;
    }

    // Opens the stage and plays the prefix; worker 0 leaves the start state in parent slot 0.
    bool start() {
        std::string err;
        if (!WorldOpen(opt->data_tree, opt->set, opt->stage, &err)) {
            if (id == 0) {
                sh->ctl->root_status = 3;
                snprintf(sh->ctl->root_message, sizeof sh->ctl->root_message, "%s", err.c_str());
            }
            return false;
        }
        int32_t status = 0, hooks = 0, last = 0, f = 1;
        // Starts at 1 because word 0 of a replay is unused, and stops at the frame that clears the
        // room or kills the player, ignoring the rest of the prefix.
        for (; f < (int32_t)opt->prefix.size() && status == 0; f++) {
            bool was = player[P_HANGING] != 0;
            WorldOutcome o = WorldStep(opt->prefix[f]);
            if (!was && player[P_HANGING]) hooks++;
            last = opt->prefix[f];
            if (o == WO_CLEARED) status = 1;
            if (o == WO_DIED || o == WO_OVER) status = 2;
        }
        // Each process has its own copy of the game's globals, so all of them open the stage and
        // play the prefix, but one report is enough.
        if (id == 0) {
            Control* c = sh->ctl;
            c->root_status = status;
            c->root_frames = WorldFrames();
            c->root_hooks = hooks;
            c->root_last = last;
            WorldCapture(sh->parent_at(0));
        }
        return true;
    }
};

void worker_main(const SearchOptions& opt, Shared& sh, int32_t id, int cmd_fd, int done_fd) {
    // An interrupt or a stop of the whole process group ends the main process; a worker sees
    // its command pipe close and removes its working directory before it leaves.
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    Worker w;
    w.opt = &opt;
    w.sh = &sh;
    w.id = id;
    w.scoring = {opt.set,          opt.other_room ? opt.stage : -1,
                 opt.require_rope, opt.grain,
                 opt.explore,      &w.cell_visits};
    const uint32_t banned = opt.banned | (opt.no_rope ? (uint32_t)VERB_ROPE : 0u);
    w.free_f = FreeMoves(banned);
    w.hang_f = HangingMoves(banned);
    bool ok = w.start();
    char c = ok ? 'R' : 'X';
    if (write(done_fd, &c, 1) != 1) _exit(1);
    if (!ok) {
        WorldClose();
        _exit(0);
    }
    for (;;) {
        if (read(cmd_fd, &c, 1) != 1 || c == 'Q') break;
        w.round();
        c = 'D';
        if (write(done_fd, &c, 1) != 1) break;
    }
    WorldClose();
    _exit(0);
}

// ---- Coordinator -------------------------------------------------------------------------

struct History {
    int32_t parent; // -1: the start
    int32_t dir;
    uint8_t kind;
    uint16_t len;
};

std::vector<int32_t> path_words(const std::vector<History>& hist, int32_t h) {
    std::vector<int32_t> rev;
    for (; h >= 0; h = hist[h].parent) {
        const History& e = hist[h];
        for (int32_t i = e.len - 1; i >= 0; i--) rev.push_back(MoveWord(e.kind, e.dir, i));
    }
    std::reverse(rev.begin(), rev.end());
    return rev;
}

struct Pool {
    std::vector<pid_t> pids;
    std::vector<int> cmd, done;

    bool send_all(char c) {
        for (int fd : cmd)
            if (write(fd, &c, 1) != 1) return false;
        return true;
    }
    // Returns true once every worker has answered, so the slowest sets the pace. A worker that
    // exits closes its pipe, and the read then returns 0 and counts as a failure.
    bool wait_all() {
        for (int fd : done) {
            char c;
            if (read(fd, &c, 1) != 1 || c == 'X') return false;
        }
        return true;
    }
    void stop() {
        send_all('Q');
        // Closing comes before waitpid: a worker that did not get its 'Q' reads end of file
        // instead and leaves its loop, so the wait can end.
        for (int fd : cmd) ::close(fd);
        for (int fd : done) ::close(fd);
        for (pid_t p : pids) waitpid(p, nullptr, 0);
        pids.clear();
        cmd.clear();
        done.clear();
    }
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One search with a fixed beam until a clear, the end of the states or the time budget.
// *truncated tells whether some round had more new states than it could keep.
SearchResult search_once(const SearchOptions& opt, int32_t beam, double seconds,
                         int64_t frames_left, bool* truncated) {
    SearchResult res;
    *truncated = false;
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t nw =
        opt.workers < 1 ? 1 : (opt.workers > MAX_WORKERS ? MAX_WORKERS : opt.workers);
    Shared sh;
    if (!sh.open(beam, nw)) {
        res.message = "cannot map shared memory for the search";
        res.error = true;
        sh.close();
        return res;
    }
    fflush(stdout);
    fflush(stderr);
    Pool pool;
    for (int32_t w = 0; w < nw; w++) {
        int c[2], d[2];
        if (pipe(c) != 0 || pipe(d) != 0) {
            res.message = "cannot make pipes";
            res.error = true;
            pool.stop();
            sh.close();
            return res;
        }
        pid_t pid = fork();
        if (pid == 0) {
            ::close(c[1]);
            ::close(d[0]);
            for (int fd : pool.cmd) ::close(fd);
            for (int fd : pool.done) ::close(fd);
            worker_main(opt, sh, w, c[0], d[1]);
        }
        ::close(c[0]);
        ::close(d[1]);
        if (pid < 0) {
            ::close(c[1]);
            ::close(d[0]);
            res.message = "cannot start a worker process";
            res.error = true;
            pool.stop();
            sh.close();
            return res;
        }
        pool.pids.push_back(pid);
        pool.cmd.push_back(c[1]);
        pool.done.push_back(d[0]);
    }
    auto finish = [&](SearchResult& r) {
        pool.stop();
        r.seconds = since(t0);
        sh.close();
        return r;
    };
    if (!pool.wait_all()) {
        res.message = sh.ctl->root_status == 3 ? std::string(sh.ctl->root_message)
                                               : "a worker process failed to start";
        res.error = true;
        return finish(res);
    }
    Control* ctl = sh.ctl;
    std::vector<int32_t> prefix(opt.prefix);
    if (prefix.empty()) prefix.push_back(0);
    prefix.resize((size_t)ctl->root_frames + 1, 0);
    if (ctl->root_status == 1) {
        if (opt.require_rope && ctl->root_hooks == 0) {
            res.message = "the prefix clears the stage without a rope hook";
            return finish(res);
        }
        res.found = true;
        res.words = prefix;
        res.frames = ctl->root_frames;
        return finish(res);
    }
    if (ctl->root_status == 2) {
        res.message = "the prefix does not survive: the player dies within it";
        return finish(res);
    }

    // The start state.
    NodeInfo root{};
    root.parent = -1;
    root.frames = ctl->root_frames;
    root.hooks = ctl->root_hooks;
    root.last_word = ctl->root_last;
    sh.parent_info[0] = root;
    ctl->parents = 1;
    ctl->visited = 0;
    std::vector<History> hist;
    std::unordered_set<uint64_t> visited;

    double last_report = 0;
    for (;;) {
        if (!pool.send_all('E') || !pool.wait_all()) {
            res.message = "a worker process failed";
            res.error = true;
            return finish(res);
        }
        res.rounds++;
        res.expanded += ctl->parents;
        res.frames_stepped = 0;
        for (int32_t w = 0; w < nw; w++) res.frames_stepped += ctl->stepped[w];

        // 1. A clear ends the search: the one with the fewest frames.
        const NodeInfo* best_clear = nullptr;
        for (int32_t w = 0; w < nw; w++) {
            if (!ctl->has_cleared[w]) continue;
            const NodeInfo& c = ctl->cleared[w];
            if (!best_clear || c.frames < best_clear->frames ||
                (c.frames == best_clear->frames && c.tie < best_clear->tie))
                best_clear = &c;
        }
        if (best_clear) {
            const NodeInfo& par = sh.parent_info[best_clear->parent];
            std::vector<int32_t> w = path_words(hist, par.parent);
            for (int32_t i = 0; i < best_clear->len; i++)
                w.push_back(MoveWord(best_clear->kind, best_clear->dir, i));
            res.words = prefix;
            res.words.insert(res.words.end(), w.begin(), w.end());
            res.frames = best_clear->frames;
            res.found = true;
            return finish(res);
        }

        // 2. The children of all workers, best first, never kept before, a few per cell.
        std::vector<std::pair<int32_t, int32_t>> all; // worker, index
        for (int32_t w = 0; w < nw; w++)
            for (int32_t i = 0; i < ctl->children[w]; i++) all.push_back({w, i});
        auto info = [&](const std::pair<int32_t, int32_t>& k) -> const NodeInfo& {
            return sh.child_info[(size_t)k.first * sh.cap + k.second];
        };
        std::sort(all.begin(), all.end(),
                  [&](const auto& a, const auto& b) { return better(info(a), info(b)); });
        std::vector<std::pair<int32_t, int32_t>> chosen, overflow;
        std::unordered_set<uint64_t> seen;
        std::unordered_map<uint64_t, int32_t> per_cell;
        int32_t candidates = 0;
        for (int32_t w = 0; w < nw; w++)
            if (ctl->dropped[w]) *truncated = true;
        for (const auto& k : all) {
            const NodeInfo& c = info(k);
            if (visited.count(c.key) || !seen.insert(c.key).second) continue;
            if (++candidates > 2 * beam) {
                *truncated = true;
                break;
            }
            if (opt.per_cell > 0 && per_cell[c.cell]++ >= opt.per_cell)
                overflow.push_back(k);
            else if ((int32_t)chosen.size() < beam)
                chosen.push_back(k);
            else
                *truncated = true;
        }
        for (size_t i = 0; i < overflow.size(); i++) {
            if ((int32_t)chosen.size() < beam)
                chosen.push_back(overflow[i]);
            else
                *truncated = true;
        }
        std::sort(chosen.begin(), chosen.end(),
                  [&](const auto& a, const auto& b) { return better(info(a), info(b)); });
        if (chosen.empty()) {
            res.exhausted = true;
            res.message = "no solution: every reachable state was tried";
            return finish(res);
        }

        // 3. The chosen become the next round's parents.
        std::vector<NodeInfo> next;
        next.reserve(chosen.size());
        for (size_t i = 0; i < chosen.size(); i++) {
            const NodeInfo& c = info(chosen[i]);
            const NodeInfo& par = sh.parent_info[c.parent];
            hist.push_back({par.parent, c.dir, c.kind, c.len});
            NodeInfo n = c;
            n.parent = (int32_t)hist.size() - 1;
            next.push_back(n);
            memcpy(sh.parent_at((int32_t)i), sh.child_at(chosen[i].first, c.slot), sh.state_bytes);
            visited.insert(c.key);
            if (ctl->visited < VISITED_CAP) sh.visited[ctl->visited++] = {c.key, c.cell};
        }
        for (size_t i = 0; i < next.size(); i++) sh.parent_info[i] = next[i];
        ctl->parents = (int32_t)next.size();
        res.states += (int64_t)next.size();

        const double t = since(t0);
        if (opt.verbose || t - last_report >= 5.0) {
            last_report = t;
            const NodeInfo& b = next[0];
            fprintf(stderr,
                    "beam %d round %d: %zu states, best %d snacks left at %d px (frame %d, %d "
                    "hooks); %.1f s, %lld frames stepped, %.0f frames/s\n",
                    beam, res.rounds, next.size(), b.remaining, b.dist, b.frames, b.hooks, t,
                    (long long)res.frames_stepped, res.frames_stepped / (t > 0 ? t : 1));
        }
        if (t >= seconds) {
            res.message = "time is up";
            return finish(res);
        }
        if (frames_left > 0 && res.frames_stepped >= frames_left) {
            res.message = "frames spent";
            return finish(res);
        }
    }
}

} // namespace

SearchResult StageSearch(const SearchOptions& opt) {
    // A search that runs out of states after leaving some out for want of room proves
    // nothing: it starts again with a four times wider beam while time is left.
    const auto t0 = std::chrono::steady_clock::now();
    // A worker that ended early must not take the process with it when told to stop.
    struct sigaction ignore = {}, old_pipe = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_pipe);
    SearchResult total;
    int32_t beam = opt.beam < 1 ? 1 : opt.beam;
    for (;;) {
        const double left = opt.seconds - since(t0);
        const int64_t frames_left = opt.max_frames > 0 ? opt.max_frames - total.frames_stepped : 0;
        bool truncated = false;
        SearchResult r = search_once(opt, beam, left, frames_left, &truncated);
        r.rounds += total.rounds;
        r.states += total.states;
        r.expanded += total.expanded;
        r.frames_stepped += total.frames_stepped;
        r.seconds = since(t0);
        total = r;
        if (r.found || r.error || !r.exhausted) break;
        if (!truncated) {
            total.message = "no solution: every reachable state was tried";
            break;
        }
        if (since(t0) >= opt.seconds) {
            total.exhausted = false;
            total.message = "time is up";
            break;
        }
        if (opt.max_frames > 0 && total.frames_stepped >= opt.max_frames) {
            total.exhausted = false;
            total.message = "frames spent";
            break;
        }
        // A wider beam than this holds more than 600 MiB of states in one round.
        if (beam * 4 > MAX_BEAM) {
            total.exhausted = false;
            total.message = "too many states to try them all";
            break;
        }
        if (opt.verbose)
            fprintf(stderr, "beam %d ran out of states after leaving some out: beam %d\n", beam,
                    beam * 4);
        beam *= 4;
    }
    sigaction(SIGPIPE, &old_pipe, nullptr);
    if (!total.found && total.message == "time is up")
        total.message = "no solution found within " + std::to_string((int)opt.seconds) + " s";
    if (!total.found && total.message == "frames spent")
        total.message = "no solution found within " + std::to_string(opt.max_frames) + " frames";
    return total;
}

StageEffort StageSearchEffort(const std::string& data_tree, int32_t set, int32_t stage,
                              int32_t workers) {
    SearchOptions o;
    o.data_tree = data_tree;
    o.set = set;
    o.stage = stage;
    o.beam = EFFORT_BEAM;
    o.workers = workers;
    o.max_frames = EFFORT_FRAMES;
    o.seconds = 1e9; // the frames bound it
    const SearchResult r = StageSearch(o);
    StageEffort e;
    e.found = r.found;
    e.expanded = r.expanded;
    e.frames = r.found ? r.frames : 0;
    e.frames_stepped = r.frames_stepped;
    e.seconds = r.seconds;
    e.error = r.error;
    e.message = r.message;
    return e;
}
