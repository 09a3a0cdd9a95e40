// The exhaustive search: breadth first over the moves, every state kept once, states stored as
// 256-byte chunks shared between states (a state is mostly its parent, and rooms, records and
// tables repeat), in one process.
#include "prove.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "act/act.h"
#include "moves.h"
#include "world.h"

namespace {

enum { CHUNK = 256, BLOCK_CHUNKS = 4096 };

uint64_t chunk_hash(const char* p) {
    uint64_t h = 0x84222325cbf29ce4ull;
    for (int i = 0; i < CHUNK; i += 8) {
        uint64_t w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return h;
}

// Captures cut into chunks; equal chunks are stored once.
struct ChunkStore {
    size_t per_state = 0;
    std::vector<std::unique_ptr<char[]>> blocks;
    uint32_t count = 0; // chunks stored
    std::unordered_multimap<uint64_t, uint32_t> index;
    std::vector<uint32_t> ids; // per_state ids per state

    void reset(size_t state_bytes) {
        per_state = (state_bytes + CHUNK - 1) / CHUNK;
        blocks.clear();
        count = 0;
        index.clear();
        ids.clear();
    }
    char* at(uint32_t id) {
        return blocks[id / BLOCK_CHUNKS].get() + (size_t)(id % BLOCK_CHUNKS) * CHUNK;
    }
    uint32_t intern(const char* p) {
        const uint64_t h = chunk_hash(p);
        auto range = index.equal_range(h);
        for (auto it = range.first; it != range.second; ++it)
            if (!memcmp(at(it->second), p, CHUNK)) return it->second;
        if (count % BLOCK_CHUNKS == 0) blocks.emplace_back(new char[(size_t)BLOCK_CHUNKS * CHUNK]);
        const uint32_t id = count++;
        memcpy(at(id), p, CHUNK);
        index.emplace(h, id);
        return id;
    }
    // Adds a state from a padded capture; the chunks its parent has are taken from it.
    void add(const char* buf, int64_t parent) {
        for (size_t i = 0; i < per_state; i++) {
            const char* c = buf + i * CHUNK;
            if (parent >= 0) {
                const uint32_t pid = ids[(size_t)parent * per_state + i];
                if (!memcmp(at(pid), c, CHUNK)) {
                    ids.push_back(pid);
                    continue;
                }
            }
            ids.push_back(intern(c));
        }
    }
    void load(int64_t state, char* buf) {
        for (size_t i = 0; i < per_state; i++)
            memcpy(buf + i * CHUNK, at(ids[(size_t)state * per_state + i]), CHUNK);
    }
    int64_t bytes() const {
        return (int64_t)blocks.size() * BLOCK_CHUNKS * CHUNK + (int64_t)ids.capacity() * 4 +
               (int64_t)index.size() * 40;
    }
};

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The column and row of the snack in table slot `slot` of room n: the room load places the
// non-zero cells of the snack grid column by column, top row first.
bool snack_cell(int32_t set, int32_t n, int32_t slot, int32_t* col, int32_t* row, int32_t* code) {
    char path[128];
    snprintf(path, sizeof path, "data/%d/e1_%d.map", (int)set, (int)n);
    int32_t cells[GRID_CELLS] = {};
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    size_t got = fread(cells, sizeof cells[0], GRID_CELLS, f);
    fclose(f);
    (void)got;
    int32_t k = 0;
    for (int32_t c = 0; c < MAP_COLS; c++)
        for (int32_t r = 0; r < GRID_ROWS; r++) {
            if (!cells[r * MAP_COLS + c]) continue;
            if (k++ == slot) {
                *col = c;
                *row = r;
                *code = cells[r * MAP_COLS + c];
                return true;
            }
        }
    return false;
}

// How near the player must come to a moving object's path to be touched by it (the body and
// more than a frame's step), or, with the rope, to reach it with the rope or a swing.
enum { kReachFree = 24, kReachRope = 150 };
// Moving objects follow their rule whatever the player does, so together they come back to
// where they were after some frames: the room's cycle, looked for over this many frames.
enum { MAX_CYCLE = 20000 };
// Moments tried where the player comes near a moving object's path: one every this many frames
// of the cycle, the steps at which the key tells object places apart.
enum { MOMENT_STEP = 8 };

// Moments supposed at once when the player comes near several paths in one frame, at most.
enum { MAX_MOMENTS = 4096 };

// A moving object over its cycle: the box its corner keeps inside (x0..x1, y0..y1), and its
// place and direction at every frame of the cycle.
struct Sweep {
    int32_t slot, x0, y0, x1, y1;
    int32_t cycle = 0;            // frames; 0 when it does not come back
    std::vector<int32_t> moments; // cycle x (x, y, travel_dir)
};

struct RoomTime {
    std::vector<Sweep> sweeps;
};

uint32_t full_mask(int32_t set, int32_t n) {
    const int32_t k = RoomSnacks(set, n);
    return k >= 32 ? 0xffffffffu : (1u << k) - 1;
}

// The moment abstraction: far from a moving object's path nothing the player does depends on
// where the object is, so there a state leaves the object out of its key (states that differ
// only in its moment count as one). Where the player comes near its path from far away, every
// moment of its cycle is tried (a player who could stand and wait further back could have come
// at any of them; one who could not is given moments it may not reach). That tries more than
// can happen, never less: a proof holds. A clear found through a supposed moment is not
// trusted; the search then starts again without the abstraction.
class Prover {
  public:
    explicit Prover(const ProveOptions& o) : opt_(o), t0_(std::chrono::steady_clock::now()) {}

    ProveResult run() {
        ProveResult res;
        std::string err;
        if (!WorldOpen(opt_.data_tree, opt_.set, opt_.stage, &err)) {
            res.verdict = PV_ERROR;
            res.message = err;
            return res;
        }
        free_ = FreeMoves(opt_.banned);
        hang_ = HangingMoves(opt_.banned);
        bytes_ = WorldBytes();
        padded_ = ((bytes_ + CHUNK - 1) / CHUNK) * CHUNK;
        root_.assign(padded_, 0);
        buf_.assign(padded_, 0);
        cap_.assign(padded_, 0);
        neutralize();
        WorldCapture(root_.data());
        margin_ = (opt_.banned & VERB_ROPE) ? kReachFree : kReachRope;
        abstract_ = opt_.moments;
        spikes_off_ = opt_.moments && (opt_.banned & VERB_ROPE);

        ProveVerdict v;
        for (;;) {
            // 1. Where can the player go, whatever the snacks?
            v = pass(false, &res);
            if (v == PV_NO_CLEAR) {
                std::string why;
                if (snacks_out_of_reach(&why)) {
                    res.verdict = PV_NO_CLEAR;
                    res.message = "no solution: every reachable state was tried (" + why +
                                  (spikes_seen_ ? ", spiked hook blocks left out" : "") + ")";
                    return finish(&res);
                }
                // 2. Every snack of some room can be reached: with the snacks in the key.
                v = pass(true, &res);
            }
            if (v == PV_OPEN && too_many_) {
                if (opt_.verbose)
                    fprintf(stderr, "too many moments to suppose: searching again with every "
                                    "moment as it comes\n");
                abstract_ = false;
                res = ProveResult();
                continue;
            }
            if (v == PV_FOUND && supposed_) {
                // The clear came through a supposed moment: only an exact search can tell.
                if (opt_.verbose)
                    fprintf(stderr, "a clear through a supposed moment: searching again with "
                                    "every moment as it comes\n");
                abstract_ = false;
                spikes_off_ = false;
                spikes_seen_ = false;
                supposed_ = false;
                res = ProveResult();
                continue;
            }
            break;
        }
        res.verdict = v;
        if (v == PV_NO_CLEAR)
            res.message = std::string("no solution: every reachable state was tried (every snack "
                                      "can be reached, but no run eats all of a room's") +
                          (spikes_seen_ ? ", spiked hook blocks left out" : "") + ")";
        return finish(&res);
    }

  private:
    // How a kept state was reached.
    struct Node {
        int32_t parent; // -1: the start
        int32_t dir;
        int32_t frames;    // frames of play so far
        int32_t last_word; // the input word of the last frame
        uint16_t len;
        uint8_t kind;
        uint8_t supposed; // its moment was supposed, here or before
    };

    ProveResult& finish(ProveResult* res) {
        res->frames_stepped = stepped_;
        res->states = states_;
        res->seconds = since(t0_);
        WorldClose();
        return *res;
    }

    // Looking for a clear of another room, the start room's snacks are put out of reach each
    // time it is entered (far below the room): they never change what the player can do, and a
    // run that eats them all ends the stage in its own room.
    // Without the rope, a spiked hook block can only hurt: it is no floor, wall or ceiling, and
    // nothing else moves by it. Leaving them out lets the player go where the game would
    // sometimes stop it, never less: a proof holds, a clear found is searched again with them.
    void neutralize() {
        if (spikes_off_)
            for (int i = 0; i < ITEM_RECORDS; i++)
                if (item[i][I_ACTIVE] == 1 && is_hook_block_object(item[i][I_KIND])) {
                    item[i][I_ACTIVE] = 0;
                    spikes_seen_ = true;
                }
        if (!opt_.other_room || save_data[SD_STAGE] != opt_.stage) return;
        for (int i = 0; i < ENEMY_USED; i++)
            if (enemy[i][E_ACTIVE] == 1) enemy[i][E_Y] = -1000000;
    }

    bool budget_spent() {
        if (opt_.max_frames > 0 && stepped_ >= opt_.max_frames) return true;
        if (opt_.seconds > 0 && since(t0_) >= opt_.seconds) return true;
        return false;
    }

    // With the snacks in the key: kept unless a state of the same place has eaten at least
    // every snack this one has (its active snacks are a subset of ours).
    bool first_visit(uint64_t key, uint32_t active) {
        if (!with_snacks_) return seen_.insert(key).second;
        std::vector<uint32_t>& v = seen_masks_[key];
        for (uint32_t m : v)
            if ((m & ~active) == 0) return false;
        size_t w = 0;
        for (size_t r = 0; r < v.size(); r++)
            if ((active & ~v[r]) != 0) v[w++] = v[r];
        v.resize(w);
        v.push_back(active);
        return true;
    }

    std::vector<int32_t> path(int32_t n) const {
        std::vector<int32_t> rev;
        for (; n >= 0; n = nodes_[n].parent) {
            const Node& e = nodes_[n];
            for (int32_t i = e.len - 1; i >= 0; i--) rev.push_back(MoveWord(e.kind, e.dir, i));
        }
        rev.push_back(0); // word 0
        return std::vector<int32_t>(rev.rbegin(), rev.rend());
    }

    // The cycle of each moving object of the room, played alone (the player far away) from
    // the moment the room is first met.
    const RoomTime& room_time() {
        const int32_t room = save_data[SD_STAGE];
        if (time_room_ == room && time_) return *time_;
        auto it = times_.find(room);
        if (it != times_.end()) {
            time_room_ = room;
            time_ = &it->second;
            return *time_;
        }
        RoomTime t;
        for (int i = 0; i < ITEM_RECORDS; i++)
            if (item[i][I_ACTIVE] == 1 && is_moving_object(item[i][I_KIND])) {
                Sweep w;
                w.slot = i;
                w.x0 = w.x1 = item[i][I_X];
                w.y0 = w.y1 = item[i][I_Y];
                t.sweeps.push_back(w);
            }
        if (!t.sweeps.empty()) {
            WorldCapture(cap_.data());
            std::vector<int32_t> first;
            for (const Sweep& w : t.sweeps)
                for (int32_t word : {I_X, I_Y, I_TRAVEL_DIR}) first.push_back(item[w.slot][word]);
            player[P_X] = -100000;
            player[P_Y] = -100000;
            player[P_ANCHOR_ITEM] = -1;
            sn = SN_PLAY;
            size_t open = t.sweeps.size();
            for (int32_t f = 0; f < MAX_CYCLE && open; f++) {
                for (Sweep& w : t.sweeps)
                    if (!w.cycle)
                        for (int32_t word : {I_X, I_Y, I_TRAVEL_DIR})
                            w.moments.push_back(item[w.slot][word]);
                item_disp();
                for (size_t k = 0; k < t.sweeps.size(); k++) {
                    Sweep& w = t.sweeps[k];
                    if (w.cycle) continue;
                    const int32_t* o = item[w.slot];
                    w.x0 = std::min(w.x0, o[I_X]);
                    w.x1 = std::max(w.x1, o[I_X]);
                    w.y0 = std::min(w.y0, o[I_Y]);
                    w.y1 = std::max(w.y1, o[I_Y]);
                    if (o[I_X] == first[3 * k] && o[I_Y] == first[3 * k + 1] &&
                        o[I_TRAVEL_DIR] == first[3 * k + 2]) {
                        w.cycle = f + 1;
                        open--;
                    }
                }
            }
            for (Sweep& w : t.sweeps)
                if (!w.cycle) w.moments.clear();
            WorldRestore(cap_.data());
        }
        time_room_ = room;
        time_ = &(times_[room] = t);
        return *time_;
    }

    // The moving objects (bit i for object slot i) whose path the player is near. Without the
    // abstraction, or for an object that never comes back, always.
    uint64_t near() {
        const RoomTime& t = room_time();
        const int32_t px = player[P_X], py = player[P_Y], m = margin_;
        uint64_t mask = 0;
        for (const Sweep& w : t.sweeps)
            if (!abstract_ || !w.cycle ||
                (px + 32 + m > w.x0 && px - m < w.x1 + 32 && py + 32 + m > w.y0 &&
                 py - m < w.y1 + 32))
                mask |= 1ull << w.slot;
        return mask;
    }

    // The key: the moving objects count only near their paths.
    uint64_t key(uint64_t near_mask) { return StateKey(opt_.grain, false, &near_mask); }

    void keep(int32_t parent, const Family& f, int32_t i, int32_t word, bool supposed,
              std::vector<int32_t>* next) {
        WorldCapture(cap_.data());
        store_.add(cap_.data(), parent);
        nodes_.push_back({parent, f.dir, nodes_[parent].frames + i + 1, word, (uint16_t)(i + 1),
                          f.kind, (uint8_t)(supposed || nodes_[parent].supposed)});
        next->push_back((int32_t)nodes_.size() - 1);
    }

    // Come near the paths of the objects in `entering` from far away: the state at every
    // moment of their cycles. False when that would be too many (the search must go on without
    // the abstraction).
    bool suppose_moments(uint64_t entering, uint64_t near_mask, int32_t parent, const Family& f,
                         int32_t i, int32_t word, std::vector<int32_t>* next) {
        const RoomTime& t = room_time();
        std::vector<const Sweep*> in;
        int64_t count = 1;
        for (const Sweep& w : t.sweeps)
            if (entering >> w.slot & 1) {
                in.push_back(&w);
                count *= (w.cycle + MOMENT_STEP - 1) / MOMENT_STEP;
            }
        if (count > MAX_MOMENTS) return false;
        std::vector<int32_t> at(in.size(), 0);
        for (;;) {
            for (size_t k = 0; k < in.size(); k++) {
                const int32_t* m = &in[k]->moments[(size_t)at[k] * 3];
                item[in[k]->slot][I_X] = m[0];
                item[in[k]->slot][I_Y] = m[1];
                item[in[k]->slot][I_TRAVEL_DIR] = m[2];
            }
            if (first_visit(key(near_mask), SnackMask())) keep(parent, f, i, word, true, next);
            size_t k = 0;
            while (k < in.size() && (at[k] += MOMENT_STEP) >= in[k]->cycle) at[k++] = 0;
            if (k == in.size()) break;
        }
        return true;
    }

    // One exhaustive pass from the start; PV_FOUND fills res.
    ProveVerdict pass(bool with_snacks, ProveResult* res) {
        with_snacks_ = with_snacks;
        eaten_.clear();
        reached_.clear();
        seen_.clear();
        seen_masks_.clear();
        nodes_.clear();
        store_.reset(padded_);
        store_.add(root_.data(), -1);
        nodes_.push_back({-1, 0, 0, 0, 0, K_MOVE, 0});
        memcpy(buf_.data(), root_.data(), padded_);
        WorldRestore(buf_.data());
        neutralize();
        first_visit(key(near()), SnackMask());
        too_many_ = false;
        reached_.insert(save_data[SD_STAGE]);
        std::vector<int32_t> cur{0}, next;
        double last_report = since(t0_);
        while (!cur.empty()) {
            res->rounds++;
            next.clear();
            for (int32_t p : cur) {
                if (budget_spent()) {
                    res->message = opt_.max_frames > 0 && stepped_ >= opt_.max_frames
                                       ? "no solution found within " +
                                             std::to_string(opt_.max_frames) + " frames"
                                       : "no solution found within " +
                                             std::to_string((int)opt_.seconds) + " s";
                    return PV_OPEN;
                }
                if (store_.bytes() + (int64_t)(seen_.size() + seen_masks_.size()) * 48 >
                    opt_.max_bytes) {
                    res->message = "too many states to try them all";
                    return PV_OPEN;
                }
                if (expand(p, &next, res)) return PV_FOUND;
                if (too_many_) return PV_OPEN;
            }
            states_ += (int64_t)next.size();
            const double t = since(t0_);
            if (opt_.verbose || t - last_report >= 5.0) {
                last_report = t;
                fprintf(stderr,
                        "pass %d round %d: %zu new states, %lld kept, %.1f s, %lld frames "
                        "stepped, %.0f frames/s, %.0f MiB\n",
                        with_snacks ? 2 : 1, res->rounds, next.size(), (long long)nodes_.size(), t,
                        (long long)stepped_, stepped_ / (t > 0 ? t : 1),
                        store_.bytes() / 1048576.0);
            }
            cur.swap(next);
        }
        return PV_NO_CLEAR;
    }

    // Tries every move of state p; true when one clears.
    bool expand(int32_t p, std::vector<int32_t>* next, ProveResult* res) {
        store_.load(p, buf_.data());
        WorldRestore(buf_.data());
        const Node parent = nodes_[p];
        const uint64_t parent_near = near();
        const std::vector<Family>& fams = player[P_HANGING] ? hang_ : free_;
        bool dirty = false;
        for (const Family& f : fams) {
            // A push needs the jump key up in the frame before.
            if ((f.kind == K_JUMP || f.kind == K_JUMPOFF) &&
                replay_word_has(parent.last_word, RK_JUMP))
                continue;
            if (dirty) WorldRestore(buf_.data());
            dirty = true;
            int32_t max = MoveLength(f);
            size_t stop = 0;
            uint64_t was_near = parent_near;
            uint32_t mask = SnackMask();
            for (int32_t i = 0; i < max; i++) {
                const int32_t word = MoveWord(f.kind, f.dir, i);
                const int32_t room_before = save_data[SD_STAGE];
                WorldOutcome o = WorldStep(word);
                stepped_++;
                neutralize();
                const uint32_t now = SnackMask();
                if (!with_snacks_) note_eaten(room_before, mask, now);
                mask = now;
                if (o == WO_CLEARED) {
                    const int32_t room = save_data[SD_STAGE];
                    if (opt_.other_room && room == opt_.stage) break;
                    supposed_ = parent.supposed != 0 || spikes_off_;
                    res->words = path(p);
                    for (int32_t k = 0; k <= i; k++)
                        res->words.push_back(MoveWord(f.kind, f.dir, k));
                    res->frames = parent.frames + i + 1;
                    res->room = room;
                    res->message = "cleared room " + std::to_string(room) + " in " +
                                   std::to_string(res->frames) + " frames";
                    return true;
                }
                if (o != WO_PLAY) break;
                const uint64_t is_near = near();
                // A room just entered has its objects where they start: no moment to suppose.
                if (save_data[SD_STAGE] != room_before) was_near = is_near;
                if (is_near & ~was_near) {
                    if (!suppose_moments(is_near & ~was_near, is_near, p, f, i, word, next)) {
                        too_many_ = true;
                        return false;
                    }
                    break;
                }
                was_near = is_near;
                bool kept;
                if (f.kind == K_SHOOT) {
                    kept = player[P_HANGING] != 0;
                } else {
                    while (stop < 5 && f.stops[stop] && f.stops[stop] < i + 1) stop++;
                    kept = stop < 5 && f.stops[stop] == i + 1;
                }
                if (kept && now == 0) {
                    // The last snack went this frame: the next frame clears, whatever the input.
                    kept = false;
                    if (i + 1 == max) max++;
                }
                if (kept && first_visit(key(is_near), now)) keep(p, f, i, word, false, next);
                if (f.kind == K_SHOOT && player[P_HANGING]) break;
            }
        }
        return false;
    }

    // Snacks that went in this frame count as eaten in their room; a room change loads the new
    // room's snacks, all of them present.
    void note_eaten(int32_t room_before, uint32_t mask_before, uint32_t now) {
        const int32_t room = save_data[SD_STAGE];
        if (room != room_before) {
            reached_.insert(room);
            eaten_[room] |= full_mask(opt_.set, room) & ~now;
        } else if (mask_before & ~now) {
            eaten_[room] |= mask_before & ~now;
        }
    }

    // After the first pass: true when no room that counts can have all its snacks eaten, with
    // the first snack out of reach of each such room in *why.
    bool snacks_out_of_reach(std::string* why) {
        std::string out;
        for (int32_t room : reached_) {
            if (opt_.other_room && room == opt_.stage) continue;
            const uint32_t full = full_mask(opt_.set, room);
            const uint32_t missing = full & ~eaten_[room];
            if (!missing) return false;
            int32_t slot = 0;
            while (!(missing >> slot & 1)) slot++;
            int32_t col = 0, row = 0, code = 0;
            if (!out.empty()) out += "; ";
            if (snack_cell(opt_.set, room, slot, &col, &row, &code))
                out += "no reachable state touches snack " + std::to_string(code) + " at column " +
                       std::to_string(col) + ", row " + std::to_string(row) + " of room " +
                       std::to_string(room);
            else
                out += "a snack of room " + std::to_string(room) + " is out of reach";
        }
        if (out.empty()) out = "no room but the start room can be reached";
        *why = out;
        return true;
    }

    ProveOptions opt_;
    std::chrono::steady_clock::time_point t0_;
    std::vector<Family> free_, hang_;
    size_t bytes_ = 0, padded_ = 0;
    std::vector<char> root_, buf_, cap_;
    ChunkStore store_;
    std::vector<Node> nodes_;
    bool with_snacks_ = false;
    std::unordered_set<uint64_t> seen_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> seen_masks_;
    std::map<int32_t, uint32_t> eaten_;
    std::set<int32_t> reached_;
    std::map<int32_t, RoomTime> times_; // by room
    int32_t time_room_ = 0;             // the room of time_
    const RoomTime* time_ = nullptr;
    int64_t stepped_ = 0;
    int64_t states_ = 0;
    int32_t margin_ = kReachRope;
    bool abstract_ = true;     // the moment abstraction is on
    bool spikes_off_ = false;  // spiked hook blocks are left out (without the rope)
    bool spikes_seen_ = false; // and some were
    bool supposed_ = false;    // the clear found came through a supposed moment
    bool too_many_ = false;    // a pass would suppose too many moments at once
};

} // namespace

ProveResult StageProve(const ProveOptions& options) {
    Prover p(options);
    return p.run();
}
