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
#include "world.h"

namespace {

// ---- Input words -------------------------------------------------------------------------

enum : int32_t {
    W_L = RP_LEFT,
    W_R = RP_RIGHT,
    W_U = RP_UP,
    W_D = RP_DOWN,
    W_G = RP_ROPE,
    W_J = RP_JUMP,
    W_PUSH = RP_JUMP_PUSH + RP_JUMP, // pushed, and so held
};

enum Kind : uint8_t { K_MOVE, K_JUMP, K_SHOOT, K_SWING, K_DROP, K_JUMPOFF };

// A macro action: one key combination held for up to `stops[last]` frames; a state is kept
// after each stop. A shot ends as soon as the rope hooks and is kept only then.
struct Family {
    uint8_t kind;
    int32_t dir;
    uint16_t stops[5];
};

int32_t macro_word(uint8_t kind, int32_t dir, int32_t i) {
    switch (kind) {
    case K_JUMP:
        return i == 0 ? dir + W_PUSH : dir;
    case K_SHOOT:
    case K_SWING:
        return W_G + dir;
    case K_JUMPOFF:
        return i == 0 ? W_G + dir + W_PUSH : dir;
    default:
        return dir;
    }
}

const int32_t kAims[] = {W_U, W_U + W_L, W_U + W_R, W_L, W_R, W_D + W_L, W_D + W_R, W_D, 0};
const int32_t kWalks[] = {0, W_L, W_R};

std::vector<Family> free_families() {
    std::vector<Family> f;
    f.push_back({K_MOVE, W_L, {4, 10, 20, 40, 0}});
    f.push_back({K_MOVE, W_R, {4, 10, 20, 40, 0}});
    f.push_back({K_MOVE, 0, {10, 30, 0, 0, 0}});
    for (int32_t h : kWalks) f.push_back({K_JUMP, h, {6, 14, 26, 40, 0}});
    for (int32_t a : kAims) f.push_back({K_SHOOT, a, {8, 0, 0, 0, 0}});
    return f;
}

std::vector<Family> hanging_families() {
    std::vector<Family> f;
    for (int32_t a : kAims) {
        if (a == 0)
            f.push_back({K_SWING, 0, {10, 30, 0, 0, 0}});
        else
            f.push_back({K_SWING, a, {6, 16, 32, 0, 0}});
    }
    for (int32_t h : kWalks) f.push_back({K_DROP, h, {2, 8, 16, 30, 0}});
    for (int32_t h : kWalks) f.push_back({K_JUMPOFF, h, {6, 14, 26, 40, 0}});
    return f;
}

uint16_t family_max(const Family& f) {
    uint16_t m = 0;
    for (uint16_t s : f.stops) m = s > m ? s : m;
    return m;
}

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

bool better(const NodeInfo& a, const NodeInfo& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.tie < b.tie;
}

uint64_t mix(uint64_t h, int64_t v) {
    h ^= (uint64_t)v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

int32_t floor_div(int32_t a, int32_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

uint32_t snack_mask() {
    uint32_t m = 0;
    for (int i = 0; i < ENEMY_USED; i++)
        if (enemy[i][E_ACTIVE] == 1) m |= 1u << i;
    return m;
}

// Snacks a room starts with: the non-zero cells of its snack grid as the game reads them
// (at most 20 are placed). Read from the room's file, never from the live tables.
int32_t room_snacks(int32_t set, int32_t n) {
    static std::unordered_map<int64_t, int32_t> cache;
    const int64_t k = (int64_t)set << 32 | (uint32_t)n;
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    char path[128];
    snprintf(path, sizeof path, "data/%d/e1_%d.map", (int)set, (int)n);
    int32_t count = 0;
    if (FILE* f = fopen(path, "rb")) {
        int32_t cells[GRID_CELLS] = {};
        size_t got = fread(cells, sizeof cells[0], GRID_CELLS, f);
        fclose(f);
        for (size_t i = 0; i < got; i++) count += cells[i] != 0;
    }
    if (count > ENEMY_USED) count = ENEMY_USED;
    cache[k] = count;
    return count;
}

struct Scoring {
    int32_t set;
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
    const int32_t g = s.grain > 0 ? s.grain : 1;
    const uint32_t mask = snack_mask();
    const bool hanging = player[P_HANGING] != 0;
    uint64_t h = mix(0, save_data[SD_STAGE]);
    h = mix(h, mask);
    h = mix(h, floor_div(player[P_X], g));
    h = mix(h, floor_div(player[P_Y], g));
    h = mix(h, player[P_VSPEED]);
    h = mix(h, player[P_FALL_TICK] / 3);
    h = mix(h, hanging);
    h = mix(h, player[P_ROPE_LOCKED]);
    h = mix(h, player[P_STATE] == PS_AIR);
    if (hanging) {
        h = mix(h, player[P_ROPE_ANGLE]);
        h = mix(h, player[P_ROPE_LEN] / 4);
        h = mix(h, player[P_SWING_LATCH]);
        h = mix(h, floor_div(player[P_ANCHOR_X], g));
        h = mix(h, floor_div(player[P_ANCHOR_Y], g));
    } else {
        h = mix(h, player[P_ROPE_LEN] > 40);
    }
    // Moving objects make the moment matter.
    for (int i = 0; i < ITEM_RECORDS; i++) {
        const int32_t* o = item[i];
        if (o[I_ACTIVE] != 1 || !is_moving_object(o[I_KIND])) continue;
        h = mix(h, floor_div(o[I_X], 8));
        h = mix(h, floor_div(o[I_Y], 8));
        h = mix(h, o[I_TRAVEL_DIR]);
    }
    c->key = h;
    uint64_t cell = mix(0, save_data[SD_STAGE]);
    cell = mix(cell, mask);
    cell = mix(cell, floor_div(player[P_X], 32));
    cell = mix(cell, floor_div(player[P_Y], 32));
    cell = mix(cell, hanging);
    c->cell = cell;

    // Most snacks eaten in the room, then the nearest snack; a cell the beam has kept many
    // states of counts as farther away, which moves the beam on when it is stuck near a snack
    // it cannot reach from there. Eaten, not left: a room entered through an exit starts
    // level with the one left, whatever its number of snacks.
    const int32_t eaten = room_snacks(s.set, save_data[SD_STAGE]) - remaining;
    int64_t score =
        (int64_t)eaten * 1000000 - (int64_t)remaining * 1000 - (int64_t)c->dist * 256 - c->frames;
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
            if (f.kind == K_SHOOT && opt->no_rope) continue;
            if (dirty) WorldRestore(snap);
            dirty = true;
            uint16_t max = family_max(f);
            int32_t hooks = p.hooks;
            size_t stop = 0;
            for (int32_t i = 0; i < max; i++) {
                const int32_t word = macro_word(f.kind, f.dir, i);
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
                if (keep && snack_mask() == 0) {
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
        for (; f < (int32_t)opt->prefix.size() && status == 0; f++) {
            bool was = player[P_HANGING] != 0;
            WorldOutcome o = WorldStep(opt->prefix[f]);
            if (!was && player[P_HANGING]) hooks++;
            last = opt->prefix[f];
            if (o == WO_CLEARED) status = 1;
            if (o == WO_DIED || o == WO_OVER) status = 2;
        }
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
    w.scoring = {opt.set, opt.require_rope, opt.grain, opt.explore, &w.cell_visits};
    w.free_f = free_families();
    w.hang_f = hanging_families();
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
        for (int32_t i = e.len - 1; i >= 0; i--) rev.push_back(macro_word(e.kind, e.dir, i));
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
    bool wait_all() {
        for (int fd : done) {
            char c;
            if (read(fd, &c, 1) != 1 || c == 'X') return false;
        }
        return true;
    }
    void stop() {
        send_all('Q');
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
SearchResult search_once(const SearchOptions& opt, int32_t beam, double seconds, bool* truncated) {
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
                w.push_back(macro_word(best_clear->kind, best_clear->dir, i));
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
        bool truncated = false;
        SearchResult r = search_once(opt, beam, left, &truncated);
        r.rounds += total.rounds;
        r.states += total.states;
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
    return total;
}
