// Fixtures of the scene tests: config record, sounds, frames, stages and the file journal.
#include "fixtures.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "act/act.h"
#include "init.h"
#include "util_snd.h"

// A short silent 16-bit stereo WAV at 44100 Hz: loadable as music and as an effect.
static void WriteSilentWav(const std::string& path) {
    // A tenth of a second: 4410 frames of 4 bytes (two channels of 2 bytes) give 17640 bytes of
    // samples.
    const uint32_t samples = 4410, bytes = samples * 4;
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's order: 44100
    // (0xAC44) becomes 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++) b.push_back((uint8_t)(v >> (8 * k)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back((uint8_t)v);
        b.push_back((uint8_t)(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; k++) b.push_back((uint8_t)t[k]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8 is 36, plus
    // the samples.
    u32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    tag("data");
    u32(bytes);
    b.resize(b.size() + bytes, 0);
    WriteBytes(path, b);
}

// Sound slots load once per process (a loaded slot is never replaced). The sounds are written
// to a folder of their own, loaded, and removed again: the loaded music keeps its file open.
static void LoadTestSounds(bool first_music) {
    // mkdtemp writes the folder name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/actgame-sounds-XXXXXX";
    char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    const std::string wav = std::string(d) + "/silence.wav";
    WriteSilentWav(wav);
    for (int i = first_music ? 0 : 1; i < 7; i++) soundLoadBuffer(i, wav.c_str(), -1);
    for (int i = 0; i < 9; i++) soundLoadBufferSE(i, wav.c_str());
    remove(wav.c_str());
    rmdir(d);
}

// The flag is set before loading, so the load is tried once per process even when it fails.
static void EnsureTestSounds() {
    static bool done = false;
    if (done) return;
    done = true;
    LoadTestSounds(true);
}

void ReloadTestSounds(bool first_music) {
    EnsureTestSounds();
    // Loading does not replace a filled slot, so the slots are released first; otherwise slot 0
    // would keep its music when first_music is false.
    soundRelease();
    soundInitBuffer();
    LoadTestSounds(first_music);
}

void SceneTest::SetUp() {
    HeadlessTest::SetUp();
    EnsureTestSounds();
    for (const char* d : {"image/title", "image/sys", "image/bak", "image/end", "image/option",
                          "image/player", "image/map", "image/enm"})
        MakeDirs(d);
    SetDefaultGameFlag();
    gameflag[CFG_STAGE_OPEN] = 50;
    gameflag[CFG_EXTRAS] = 1;
    // The fixtures draw no frame overlay unless a test asks for one.
    gameflag[CFG_NO_OVERLAY] = 1;
    soundStopSeAll();
    soundStopBgm(0);
    g_scene = 1;
    // No press or push left over from the test before.
    HoldButtons({});
    // A push is a change between two reads. The first read may still see a release; the second
    // leaves two equal reads with nothing held.
    KeyInput();
    KeyInput();
}

void Frame(void (*keys)(), void (*drow)(), std::initializer_list<int> held) {
    HoldButtons(held);
    keys();
    drow();
}

void Tap(void (*keys)(), void (*drow)(), std::initializer_list<int> buttons) {
    Frame(keys, drow, buttons);
    Frame(keys, drow, {});
}

bool EffectStarted(int slot) {
    for (int ch = 0; ch < SOUND_CHANNELS; ch++)
        if (soundChannelOwner(ch) == slot) return true;
    return false;
}

// Digit cells 10 x 8 along the top of a 1000 x 100 sheet; the strips below hold other values.
void WriteDigitFont(const std::string& path) {
    // Digit 0 has index 1 and so differs from an empty pixel; x = 37 gives index 4, digit 3. Below
    // the strip the values start at 21, outside the digit range.
    WriteBmp(path, 1000, 100, [](int x, int y) { return y < 8 ? (x / 10) % 10 + 1 : 20 + y / 8; });
}

int DigitAt(int x, int y) {
    int v = ScreenPixel(x + 5, y + 4);
    return v >= 1 && v <= 10 ? v - 1 : -1;
}

long DigitsAt(int x, int y, int count) {
    long v = 0;
    for (int i = 0; i < count; i++) {
        int d = DigitAt(x + 10 * i, y);
        if (d < 0) return -1;
        v = v * 10 + d;
    }
    return v;
}

void WriteStage(const StageFixture& s) {
    // The map is 20 columns by 16 rows, 320 cells. Three of the files carry 20 more words after
    // them, and the start position goes into those of the first.
    std::vector<int32_t> back(340, 0), front(320, 0), objects(340, 0), snacks(340, 0);
    if (s.floor) {
        for (int c = 0; c < 20; c++) back[15 * 20 + c] = 100;
        for (int r = 0; r < 15; r++) back[r * 20] = back[r * 20 + 19] = 100;
    }
    back[320 + HD_START_COL] = s.start_col;
    back[320 + HD_START_ROW] = s.start_row;
    // Cells are stored row by row: a snack at (6, 14) is word 14 * 20 + 6 = 286.
    for (auto [c, r] : s.snacks) snacks[r * 20 + c] = 101;
    char p[256];
    snprintf(p, sizeof p, "data/%d/1_%d.map", s.set, s.n);
    WriteWords(p, back);
    snprintf(p, sizeof p, "data/%d/2_%d.map", s.set, s.n);
    WriteWords(p, front);
    snprintf(p, sizeof p, "data/%d/i1_%d.map", s.set, s.n);
    WriteWords(p, objects);
    snprintf(p, sizeof p, "data/%d/e1_%d.map", s.set, s.n);
    WriteWords(p, snacks);
}

void WriteWorkSave(int set, int n) {
    std::vector<int32_t> w(1024, 0);
    w[0] = 256;
    w[1] = 48;
    w[2] = set;
    w[3] = n;
    w[5] = 3;
    w[6] = 3;
    WriteWords("save/work.sav", w);
}

ActionRun RunAction(const std::function<std::vector<int>(int)>& input, int max_frames) {
    ActionRun r;
    act_init();
    int frame = 0;
    bool running = act::scene_exit != 0;
    while (running && frame < max_frames) {
        frame++;
        HoldButtonList(input(frame));
        running = act_step_frame() != 0;
        // The test for a negative value keeps the first such frame, as the state lasts for many
        // frames.
        if (sn == SN_CLEARED && r.clear_frame < 0) r.clear_frame = frame;
        if (sn == SN_DYING && r.death_frame < 0) r.death_frame = frame;
    }
    r.frames = frame;
    r.ended = !running;
    r.jumps = Jump_counts;
    act_relese();
    HoldButtons({});
    return r;
}

std::vector<int> StandardAttempt(int frame) {
    const int jump = gameflag[CFG_KEY_JUMP], right = gameflag[CFG_KEY_RIGHT];
    if (frame >= 20 && frame <= 22) return {jump};
    if (frame >= 100) return {right};
    return {};
}

FileJournal::FileJournal(const std::vector<std::string>& dirs) {
    // Non-blocking, so that Names can empty the queue and return instead of waiting for the next
    // event.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    for (const std::string& d : dirs) {
        int wd = inotify_add_watch(fd_, d.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        if (wd >= 0) watches_.push_back({wd, d});
    }
}

FileJournal::~FileJournal() {
    if (fd_ >= 0) close(fd_);
}

// Drains the queue and adds to the names of earlier calls, so a second call returns those again
// with the new ones. Without a working descriptor the list stays empty.
std::vector<std::string> FileJournal::Names() {
    alignas(inotify_event) char buf[65536];
    for (;;) {
        ssize_t n = fd_ < 0 ? -1 : read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // Events vary in length with the name that follows them. Stepping on before the filter
            // keeps continue from meeting the same event again.
            p += sizeof(inotify_event) + e->len;
            if (!e->len || strstr(e->name, ".tmp")) continue;
            for (auto& [wd, d] : watches_)
                if (wd == e->wd) names_.push_back(d + "/" + e->name);
        }
    }
    return names_;
}
