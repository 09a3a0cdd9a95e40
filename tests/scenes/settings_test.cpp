// The player's settings: save/settings.txt (its lines kept, damaged lines, files that are not
// files or too long, a folder that cannot be written), the bindings of keys and pad buttons and
// the key map that follows them, replays that stay valid whatever the keys, and the settings
// page reached from the option page and from inside the pause.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "act/act.h"
#include "fixtures.h"
#include "init.h"
#include "layer.h"
#include "notice.h"
#include "option.h"
#include "save_faults.h"
#include "scene.h"
#include "settings.h"
#include "settings_page.h"

namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The keyboard and pad as a frame reads them: these keys and pad buttons held.
void HoldRaw(std::initializer_list<int> keys, std::initializer_list<int> pad = {}) {
    static uint8_t k[SDLK_LAST];
    static RawInput in;
    memset(k, 0, sizeof k);
    in = RawInput{};
    in.keys = k;
    in.joystick = 1;
    for (int key : keys) k[key] = 1;
    for (int b : pad) in.buttons[b] = 1;
    SetInputSource(&in);
}

// The keyboard alone: no pad is open.
void HoldNoPad(std::initializer_list<int> keys) {
    static uint8_t k[SDLK_LAST];
    static RawInput in;
    memset(k, 0, sizeof k);
    in = RawInput{};
    in.keys = k;
    for (int key : keys) k[key] = 1;
    SetInputSource(&in);
}

const int32_t* DefaultMap() {
    return platform::DefaultKeyMap(platform::kTarget);
}

class SettingsTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_comfort = 1;
        settings_reset();
        settings_apply();
    }
    void TearDown() override {
        settings_page_close();
        settings_reset();
        SetInputBindings(nullptr);
        soundSetLevels(SOUND_LEVEL_STEPS, SOUND_LEVEL_STEPS);
        g_comfort = 0;
        g_layer_snack_arrow = 1;
        g_layer_minimap_in_play = 0;
        SceneTest::TearDown();
    }
    // Reads the file as a start does: after the config, then applied.
    static void Start(const char* path = kSettingsPath) {
        settings_read(path);
        settings_apply();
    }
    // One frame of the option scene with these keys held at its end, as the scene loop runs it.
    static int OptionFrame(std::initializer_list<int> keys, std::initializer_list<int> pad = {}) {
        option_keys();
        HoldRaw(keys, pad);
        option_drow();
        return scene_frame_end();
    }
    // A key pushed and let go: the option scene's keys have acted on it once.
    static void OptionTap(std::initializer_list<int> keys, std::initializer_list<int> pad = {}) {
        OptionFrame(keys, pad);
        OptionFrame({});
    }
};

// ---- The file --------------------------------------------------------------------------------

// Lines the game does not know (another version's settings, comments, blank lines) are kept in
// their order; a known name is written with its value where it stood, the ones missing after.
TEST_F(SettingsTest, UnknownLinesAreKeptInTheirOrder) {
    WriteText("save/settings.txt", "# mine\r\n"
                                   "future_option = 3 4\n"
                                   "\n"
                                   "effects=4\n"
                                   "  # indented note  \n"
                                   "Music = 2\n"
                                   "other.thing =\n");
    Start();
    EXPECT_EQ(g_settings.music, 2);
    EXPECT_EQ(g_settings.effects, 4);
    EXPECT_EQ(soundMusicLevel(), 2);
    EXPECT_EQ(soundEffectLevel(), 4);
    // Nothing changed: nothing is written.
    EXPECT_EQ(settings_save(), 0);
    EXPECT_EQ(ReadText("save/settings.txt").substr(0, 8), "# mine\r\n");
    settings_set_levels(7, 4);
    EXPECT_EQ(ReadText("save/settings.txt"), "# mine\n"
                                             "future_option = 3 4\n"
                                             "\n"
                                             "effects = 4\n"
                                             "  # indented note  \n"
                                             "music = 7\n"
                                             "other.thing =\n"
                                             "scale = auto\n"
                                             "fullscreen = off\n"
                                             "snack_arrow = on\n"
                                             "minimap_in_play = off\n");
}

// Every damaged line is said in one line of standard error naming its number, is ignored (the
// value stays as it was) and is left out when the file is written again.
TEST_F(SettingsTest, DamagedLinesAreIgnoredWithOneLineEach) {
    const std::string long_line = "music = " + std::string(240, '1');
    const struct {
        std::string line;
        const char* said; // a part of what standard error says
    } cases[] = {
        {"music = 11", "\"11\" is not a value of music"},
        {"music = -1", "\"-1\" is not a value of music"},
        {"music", "not \"name = value\""},
        {"= 3", "not \"name = value\""},
        {"mus ic = 3", "not \"name = value\""},
        {"effects = loud", "is not a value of effects"},
        {"scale = 0", "is not a value of scale"},
        {"scale = 17", "is not a value of scale"},
        {"fullscreen = maybe", "is not a value of fullscreen"},
        {"key.jump = escape", "is not a value of key.jump"},
        {"key.jump = f1", "is not a value of key.jump"},
        {"key.jump = ??", "is not a value of key.jump"},
        {"pad.rope = 19", "is not a value of pad.rope"},
        {"pad.rope = 1x", "is not a value of pad.rope"},
        {std::string("music = 3\x01"), "control character"},
        {std::string("music = 3\0", 10), "control character"},
        {long_line, "longer than 200 characters"},
    };
    for (const auto& c : cases) {
        settings_reset();
        WriteText("save/settings.txt", "snack_arrow = off\n" + c.line + "\neffects = 6\n");
        StderrCapture err;
        Start();
        std::vector<std::string> said = err.Stop();
        ASSERT_EQ(said.size(), 1u) << c.line;
        EXPECT_NE(said[0].find("save/settings.txt line 2: "), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        EXPECT_EQ(g_settings.music, 10) << c.line;
        EXPECT_EQ(g_settings.effects, 6) << c.line; // the lines around it are read
        EXPECT_EQ(g_settings.snack_arrow, 0) << c.line;
        EXPECT_EQ(g_settings.bindings.key[CFG_KEY_JUMP], SDLK_x) << c.line;
        settings_set_levels(5, 6);
        const std::string text = "\n" + ReadText("save/settings.txt");
        EXPECT_EQ(text.find("\n" + c.line + "\n"), std::string::npos) << c.line;
        EXPECT_NE(text.find("effects = 6\n"), std::string::npos);
    }
}

// A name set twice, and a key or pad button that an earlier line gave another action: the later
// line is the damaged one.
TEST_F(SettingsTest, TheFirstOfTwoLinesHolds) {
    WriteText("save/settings.txt", "music = 2\n"
                                   "key.jump = s\n"
                                   "pad.pause = 12\n"
                                   "music = 5\n"
                                   "key.rope = s\n"
                                   "pad.up = 12\n");
    StderrCapture err;
    Start();
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_NE(said[0].find("line 4: music is set on an earlier line"), std::string::npos);
    EXPECT_NE(said[1].find("line 5: s is already jump's"), std::string::npos);
    EXPECT_NE(said[2].find("line 6: 12 is already pause's"), std::string::npos);
    EXPECT_EQ(g_settings.music, 2);
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_JUMP], SDLK_s);
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_ROPE], SDLK_z);
    EXPECT_EQ(g_settings.bindings.pad[CFG_KEY_MENU], 12);
    EXPECT_EQ(g_settings.bindings.pad[CFG_KEY_UP], NO_INPUT);
}

// A file of damaged lines says the first few one by one and the rest in one line.
TEST_F(SettingsTest, ManyDamagedLinesAreSaidInABoundedNumberOfLines) {
    std::string text;
    for (int i = 0; i < 30; i++) text += "garbage line\n";
    WriteText("save/settings.txt", text);
    StderrCapture err;
    Start();
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), (size_t)SETTINGS_MESSAGES + 1);
    EXPECT_NE(said.back().find("22 more damaged lines are ignored"), std::string::npos);
}

// No file: the defaults, and none is written until a setting changes; then one that starts with
// a line saying what it is.
TEST_F(SettingsTest, NoFileGivesTheDefaultsAndIsWrittenWhenASettingChanges) {
    Start();
    EXPECT_EQ(soundMusicLevel(), SOUND_LEVEL_STEPS);
    EXPECT_EQ(g_settings.scale, 0);
    EXPECT_EQ(settings_save(), 0);
    EXPECT_FALSE(FileExists("save/settings.txt"));
    settings_set_comforts(0, 1);
    const std::string text = ReadText("save/settings.txt");
    EXPECT_EQ(text.rfind("# vok: ", 0), 0u);
    EXPECT_NE(text.find("snack_arrow = off\nminimap_in_play = on\n"), std::string::npos);
    EXPECT_EQ(g_layer_snack_arrow, 0);
    EXPECT_EQ(g_layer_minimap_in_play, 1);
}

// Every setting read back as it was written, the bindings too.
TEST_F(SettingsTest, WhatIsWrittenReadsBack) {
    settings_set_levels(3, 8);
    settings_set_comforts(0, 1);
    settings_bind_key(CFG_KEY_JUMP, SDLK_SPACE);
    settings_bind_key(CFG_KEY_LEFT, SDLK_a);
    settings_bind_pad(CFG_KEY_MENU, 11);
    settings_bind_pad(CFG_KEY_UP, 13);
    const InputBindings before = g_settings.bindings;
    const std::vector<int32_t> map(gameflag, gameflag + KEY_MAP_SLOTS);
    const std::string text = ReadText("save/settings.txt");
    EXPECT_NE(text.find("key.jump = space\n"), std::string::npos);
    EXPECT_NE(text.find("pad.pause = 11\n"), std::string::npos);
    EXPECT_NE(text.find("pad.down = none\n"), std::string::npos);
    settings_reset();
    for (int i = 0; i < KEY_MAP_SLOTS; i++) gameflag[i] = map[i];
    Start();
    EXPECT_EQ(g_settings.music, 3);
    EXPECT_EQ(g_settings.effects, 8);
    EXPECT_EQ(g_layer_snack_arrow, 0);
    EXPECT_EQ(g_layer_minimap_in_play, 1);
    EXPECT_EQ(memcmp(&g_settings.bindings, &before, sizeof before), 0);
    EXPECT_EQ(settings_save(), 0);
    EXPECT_EQ(ReadText("save/settings.txt"), text);
}

// The file is put in place whole by a rename, never written in place.
TEST_F(SettingsTest, TheFileIsReplacedWhole) {
    WriteText("save/settings.txt", "music = 4\n");
    Start();
    FileJournal journal({"save"});
    settings_set_levels(6, 6);
    EXPECT_EQ(journal.Names(), std::vector<std::string>{"save/settings.txt"});
}

// A directory in the file's place is said once (as every path that is no file), gives the
// defaults and is never written.
TEST_F(SettingsTest, ADirectoryInItsPlaceIsNeverWritten) {
    MakeDirs("save/settings.txt");
    StderrCapture err;
    Start();
    settings_set_levels(2, 2);
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("save/settings.txt is a directory"), std::string::npos);
    EXPECT_EQ(soundMusicLevel(), 2); // applied for the session
    EXPECT_EQ(settings_save(), -1);
    EXPECT_EQ(ReadBytes("save/settings.txt").size(), 0u);
}

// A file longer than the bound: the lines wholly inside it are read, the player's file is kept
// as it is, and the title says it is not saved.
TEST_F(SettingsTest, ATooLongFileIsReadToItsBoundAndKept) {
    std::string text = "music = 3\n";
    while (text.size() < SETTINGS_FILE_BYTES - 5) text += "# filler\n";
    text += "effects = 2\n"; // crosses the bound
    text += "minimap_in_play = on\n";
    ASSERT_GT(text.size(), (size_t)SETTINGS_FILE_BYTES);
    WriteText("save/settings.txt", text);
    StderrCapture err;
    Start();
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("longer than 16384 bytes"), std::string::npos);
    EXPECT_EQ(g_settings.music, 3);
    EXPECT_EQ(g_settings.effects, 10);
    EXPECT_EQ(g_settings.minimap_in_play, 0);
    ASSERT_EQ(notice_count(), 1);
    EXPECT_STREQ(notice_text(0), "SETTINGS.TXT IS TOO LONG: NOT SAVED");
    settings_set_levels(9, 9);
    EXPECT_EQ(settings_save(), -1);
    EXPECT_EQ(ReadText("save/settings.txt"), text);
}

// A file within the bound that its new values would take past it (its known lines written out
// in full) is kept as it is, not cut: the changes hold for the session, said once.
TEST_F(SettingsTest, AFileThatWouldOutgrowTheBoundIsKept) {
    std::string text = "music=3\n";
    while (text.size() < SETTINGS_FILE_BYTES - 20) text += "#\n";
    text += "effects=2\n";
    ASSERT_LE(text.size(), (size_t)SETTINGS_FILE_BYTES);
    WriteText("save/settings.txt", text);
    StderrCapture err;
    Start();
    EXPECT_EQ(g_settings.music, 3);
    EXPECT_EQ(g_settings.effects, 2); // the whole file is read
    settings_set_levels(4, 5);
    EXPECT_EQ(settings_save(), -1);
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("would be longer than 16384 bytes"), std::string::npos) << said[0];
    EXPECT_EQ(soundMusicLevel(), 4);
    EXPECT_EQ(soundEffectLevel(), 5);
    EXPECT_EQ(ReadText("save/settings.txt"), text);
}

// A file cut short (empty, in the middle of a line or of a value) gives what its whole lines
// hold, and once written again reads back to the same settings.
TEST_F(SettingsTest, AFileCutShortKeepsWhatItHolds) {
    const struct {
        const char* text;
        int music, effects;
        size_t said;
    } cases[] = {
        {"", 10, 10, 0},
        {"music = 3\neffects = 4", 3, 4, 0},         // no end of line
        {"music = 3\neffects =", 3, 10, 1},          // no value
        {"music = 3\neffe", 3, 10, 1},               // half a name
        {"music = 3\nkey.jump = left sh", 3, 10, 1}, // half a key's name
    };
    for (const auto& c : cases) {
        settings_reset();
        WriteText("save/settings.txt", c.text);
        StderrCapture err;
        Start();
        EXPECT_EQ(err.Stop().size(), c.said) << c.text;
        EXPECT_EQ(g_settings.music, c.music) << c.text;
        EXPECT_EQ(g_settings.effects, c.effects) << c.text;
        EXPECT_EQ(g_settings.bindings.key[CFG_KEY_JUMP], SDLK_x) << c.text;
        settings_set_comforts(0, 0);
        const std::string written = ReadText("save/settings.txt");
        settings_reset();
        StderrCapture again;
        Start();
        EXPECT_EQ(again.Stop().size(), 0u) << written;
        EXPECT_EQ(g_settings.music, c.music) << written;
        EXPECT_EQ(g_settings.effects, c.effects) << written;
        EXPECT_EQ(g_settings.snack_arrow, 0) << written;
    }
}

// A file that exists but cannot be read is kept as it is for the player.
TEST_F(SettingsTest, AFileThatCannotBeReadIsKept) {
    WriteText("blocker", "not a folder\n");
    StderrCapture err;
    Start("blocker/settings.txt");
    std::vector<std::string> said = err.Stop();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("blocker/settings.txt cannot be read"), std::string::npos);
    EXPECT_EQ(notice_count(), 1);
    settings_set_levels(1, 1);
    EXPECT_EQ(settings_save(), -1);
    EXPECT_EQ(ReadText("blocker"), "not a folder\n");
}

// A save folder that cannot be written: the settings apply for the session, the title's notice
// says the folder is not saved into.
TEST_F(SettingsTest, AReadOnlyFolderKeepsTheSettingsForTheSession) {
    ExpectUnderSaveFault(SaveFault::ReadOnly, "save", [](Failures* f) {
        settings_read();
        settings_apply();
        settings_set_levels(3, 4);
        FAULT_CHECK(f, soundMusicLevel() == 3, "the music level applies");
        FAULT_CHECK(f, soundEffectLevel() == 4, "the effect level applies");
        FAULT_CHECK(f, !FileExists("save/settings.txt"), "nothing is written");
        FAULT_CHECK(f, settings_save() == -1, "the save fails");
        bool said = false;
        for (int i = 0; i < notice_count(); i++)
            said |= strcmp(notice_text(i), "NOT SAVED: save/ IS READ-ONLY") == 0;
        FAULT_CHECK(f, said, "the title says so");
    });
}

// ---- Bindings --------------------------------------------------------------------------------

// A key that another action has is exchanged for the action's old key: no key is lost, no two
// actions share one; the game's own keys and keys without a name are refused.
TEST_F(SettingsTest, KeysAreSwappedNeverLost) {
    const struct {
        int action, key, other;
        int32_t keys[KEY_MAP_ACTIONS]; // up, down, left, right, rope, jump, pause after it
    } steps[] = {
        // S was no action's
        {CFG_KEY_JUMP,
         SDLK_s,
         -1,
         {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_s, SDLK_c}},
        // the jump gets the rope's Z
        {CFG_KEY_ROPE,
         SDLK_s,
         CFG_KEY_JUMP,
         {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        // X is free since the first step
        {CFG_KEY_UP,
         SDLK_x,
         -1,
         {SDLK_x, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        // up gets down's cursor key
        {CFG_KEY_DOWN,
         SDLK_x,
         CFG_KEY_UP,
         {SDLK_DOWN, SDLK_x, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        // the game's own keys, a key without a name, no action: nothing changes
        {CFG_KEY_MENU,
         SDLK_ESCAPE,
         -2,
         {SDLK_DOWN, SDLK_x, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        {CFG_KEY_MENU,
         SDLK_F2,
         -2,
         {SDLK_DOWN, SDLK_x, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        {CFG_KEY_MENU,
         SDLK_NUMLOCK,
         -2,
         {SDLK_DOWN, SDLK_x, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
        {7, SDLK_q, -2, {SDLK_DOWN, SDLK_x, SDLK_LEFT, SDLK_RIGHT, SDLK_s, SDLK_z, SDLK_c}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(settings_bind_key(s.action, s.key), s.other) << s.key;
        for (int a = 0; a < KEY_MAP_ACTIONS; a++)
            EXPECT_EQ(g_settings.bindings.key[a], s.keys[a])
                << "after key " << s.key << " action " << a;
    }
    // The key map is the default one throughout: keys never move it.
    for (int i = 0; i < KEY_MAP_SLOTS; i++) EXPECT_EQ(gameflag[i], DefaultMap()[i]) << i;
}

// A pad button of the rope, the jump or the pause that the fixed table gives an index goes into
// the key map (exchanged with the slot that held the index), where the rules and the game
// without its layer read it; other pad buttons live in the file only. Every key map made passes
// the start-up check of the config unchanged.
TEST_F(SettingsTest, PadButtonsGoIntoTheKeyMapWhereItCanNameThem) {
    const struct {
        int action, pad, other;
        int32_t map[KEY_MAP_SLOTS];
    } steps[] = {
        // pad button 3 is index 13, held by slot 7: the jump's 15 goes there
        {CFG_KEY_JUMP, 3, -1, {0, 4, 2, 6, 12, 13, 14, 15, 10, 11, 8, 9}},
        // pad button 0 was the rope's: exchanged, and the key map with it
        {CFG_KEY_JUMP, 0, CFG_KEY_ROPE, {0, 4, 2, 6, 13, 12, 14, 15, 10, 11, 8, 9}},
        // pad button 9 (index 8, slot 10) for the pause
        {CFG_KEY_MENU, 9, -1, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        // pad buttons the key map cannot name: the volume button 7, 12, and a direction's
        {CFG_KEY_MENU, 7, -1, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        {CFG_KEY_ROPE, 12, -1, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        {CFG_KEY_UP, 4, -1, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        // the stick alone for up again; and a button action cannot have the stick
        {CFG_KEY_UP, NO_INPUT, -1, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        {CFG_KEY_ROPE, NO_INPUT, -2, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
        {CFG_KEY_ROPE, PAD_BUTTONS, -2, {0, 4, 2, 6, 13, 12, 8, 15, 10, 11, 14, 9}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(settings_bind_pad(s.action, s.pad), s.other) << s.action << " " << s.pad;
        for (int i = 0; i < KEY_MAP_SLOTS; i++)
            EXPECT_EQ(gameflag[i], s.map[i]) << "pad " << s.pad << " slot " << i;
        const std::vector<int32_t> map(gameflag, gameflag + KEY_MAP_SLOTS);
        EXPECT_EQ(RepairGameFlag(GAMEFLAG_BYTES), 0);
        EXPECT_EQ(std::vector<int32_t>(gameflag, gameflag + KEY_MAP_SLOTS), map);
    }
    const InputBindings& b = g_settings.bindings;
    const int32_t pads[KEY_MAP_ACTIONS] = {NO_INPUT, NO_INPUT, NO_INPUT, NO_INPUT, 12, 0, 7};
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) EXPECT_EQ(b.pad[a], pads[a]) << a;
    // Without the file, the key map alone gives the buttons it can name.
    const InputBindings alone = settings_bindings_of(gameflag);
    EXPECT_EQ(alone.pad[CFG_KEY_ROPE], 3);      // index 13
    EXPECT_EQ(alone.pad[CFG_KEY_JUMP], 0);      // index 12
    EXPECT_EQ(alone.pad[CFG_KEY_MENU], 9);      // index 8
    EXPECT_EQ(alone.key[CFG_KEY_JUMP], SDLK_z); // the fixed table's key of index 12
    // Index 13 has no key, and the rope's Z is the jump's: the first free default key.
    EXPECT_EQ(alone.key[CFG_KEY_ROPE], SDLK_x);
    EXPECT_EQ(alone.key[CFG_KEY_MENU], SDLK_c);
}

// DEFAULT KEYS: the default key map, keys and pad buttons.
TEST_F(SettingsTest, DefaultsBringBackEveryKeyAndButton) {
    settings_bind_key(CFG_KEY_ROPE, SDLK_q);
    settings_bind_pad(CFG_KEY_JUMP, 5);
    settings_bind_pad(CFG_KEY_LEFT, 15);
    settings_keys_defaults();
    for (int i = 0; i < KEY_MAP_SLOTS; i++) EXPECT_EQ(gameflag[i], DefaultMap()[i]) << i;
    const InputBindings d = settings_bindings_of(DefaultMap());
    EXPECT_EQ(memcmp(&g_settings.bindings, &d, sizeof d), 0);
    const int32_t keys[KEY_MAP_ACTIONS] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                                           SDLK_z,  SDLK_x,    SDLK_c};
    const int32_t pads[KEY_MAP_ACTIONS] = {NO_INPUT, NO_INPUT, NO_INPUT, NO_INPUT, 0, 1, 2};
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        EXPECT_EQ(d.key[a], keys[a]) << a;
        EXPECT_EQ(d.pad[a], pads[a]) << a;
    }
}

// With the layer the file's keys hold; without it (VOK_CLASSIC=1) the rules' fixed keys do and
// the file's key lines are left as they are.
TEST_F(SettingsTest, TheFileKeysHoldOnlyWithTheLayer) {
    WriteText("save/settings.txt", "key.jump = s\nkey.rope = x\n");
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        Start();
        HoldRaw({});
        KeyInput();
        HoldRaw({SDLK_s});
        KeyInput();
        EXPECT_EQ(IsPressKey(gameflag[CFG_KEY_JUMP]), comfort) << comfort;
        HoldRaw({SDLK_x});
        KeyInput();
        EXPECT_EQ(IsPressKey(gameflag[CFG_KEY_ROPE]), comfort) << comfort;
        EXPECT_EQ(IsPressKey(gameflag[CFG_KEY_JUMP]), 1 - comfort) << comfort;
        settings_set_levels(4, 4);
        EXPECT_NE(ReadText("save/settings.txt").find("key.jump = s\nkey.rope = x\n"),
                  std::string::npos);
    }
    HoldRaw({});
}

// ---- Replays stay valid ----------------------------------------------------------------------

// A run played with the jump on S and the rope's and jump's pad buttons exchanged records the
// very replay that the same run on the default keys records, and that replay plays back to the
// same clear without the layer.
TEST_F(SettingsTest, ReplaysRecordActionsWhateverTheKeys) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    struct Result {
        std::vector<uint8_t> replay;
        int32_t jumps, time;
    };
    auto run = [](int jump_key, bool playback) {
        gameflag[CFG_PLAYBACK] = playback ? 1 : 0;
        gameflag[CFG_NEW_RUN_MUSIC] = 1;
        g_scene = 2;
        WriteWorkSave(1, 1);
        act_init();
        for (int frame = 1; frame < 1000 && act::scene_exit; frame++) {
            if (playback)
                HoldRaw({});
            else if (frame >= 20 && frame <= 22)
                HoldRaw({jump_key});
            else if (frame >= 100)
                HoldRaw({SDLK_RIGHT});
            else
                HoldRaw({});
            act_step_frame();
        }
        const int32_t time = play_time[4];
        act_relese();
        return Result{ReadBytes("replay/1/replay_data_1.dat"), Jump_counts, time};
    };
    const Result plain = run(SDLK_x, false);
    ASSERT_EQ(plain.jumps, 1);
    ASSERT_FALSE(plain.replay.empty());
    remove("replay/1/replay_data_1.dat");
    remove("replay/1/replay_data_j1.dat");
    SetDefaultGameFlag();
    gameflag[CFG_NO_OVERLAY] = 1;
    settings_bind_key(CFG_KEY_JUMP, SDLK_s);
    settings_bind_pad(CFG_KEY_JUMP, 0);
    ASSERT_EQ(gameflag[CFG_KEY_JUMP], BTN_A);
    const Result bound = run(SDLK_s, false);
    EXPECT_EQ(bound.jumps, 1);
    EXPECT_EQ(bound.time, plain.time);
    EXPECT_EQ(bound.replay, plain.replay);
    // Played back by the rules alone, with the default key map.
    g_comfort = 0;
    SetInputBindings(nullptr);
    SetDefaultGameFlag();
    gameflag[CFG_NO_OVERLAY] = 1;
    gameflag[CFG_REPLAY_SCOPE] = 1;
    gameflag[CFG_STAGE] = 1;
    const Result back = run(0, true);
    EXPECT_EQ(back.jumps, 1);
    EXPECT_EQ(back.time, plain.time);
    HoldRaw({});
}

// ---- The page --------------------------------------------------------------------------------

// With the layer the option page's rows go through SETTINGS after SAVE AND EXIT; without it the
// rows are the rules' and OK there opens nothing.
TEST_F(SettingsTest, OptionRowsGoThroughSettings) {
    for (int comfort : {1, 0}) {
        g_comfort = comfort;
        option_init();
        std::vector<int32_t> down, up;
        for (int i = 0; i < 7; i++) {
            down.push_back(option::mode);
            OptionTap({SDLK_DOWN});
        }
        for (int i = 0; i < 7; i++) {
            up.push_back(option::mode);
            OptionTap({SDLK_UP});
        }
        if (comfort) {
            EXPECT_EQ(down, (std::vector<int32_t>{0, 1, 2, 3, 4, 15, 16}));
            EXPECT_EQ(up, (std::vector<int32_t>{0, 16, 15, 4, 3, 2, 1}));
        } else {
            EXPECT_EQ(down, (std::vector<int32_t>{0, 1, 2, 3, 4, 15, 0}));
            EXPECT_EQ(up, (std::vector<int32_t>{1, 0, 15, 4, 3, 2, 1}));
        }
        option::mode = LAYER_SETTINGS_ROW;
        OptionTap({SDLK_z});
        EXPECT_EQ(settings_page_is_open(), comfort == 1);
        settings_page_close();
        option_relese();
    }
}

// Binding on the page: OK waits for a key, the key pushed next is the action's; Escape while it
// waits keeps the key; the new key works at once, OK and back included; Escape on the page goes
// back and never quits the game.
TEST_F(SettingsTest, ThePageBindsTheKeyPushedNext) {
    option_init();
    option::mode = LAYER_SETTINGS_ROW;
    OptionTap({SDLK_z});
    ASSERT_TRUE(settings_page_is_open());
    for (int i = 0; i < SP_JUMP; i++) OptionTap({SDLK_DOWN});
    ASSERT_EQ(settings_page_row(), SP_JUMP);
    OptionTap({SDLK_z});
    EXPECT_EQ(settings_page_waiting(), 1);
    EXPECT_STREQ(settings_page_message(), "PRESS A KEY FOR JUMP   ESCAPE: KEEP IT");
    OptionTap({SDLK_ESCAPE});
    EXPECT_EQ(settings_page_waiting(), 0);
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_JUMP], SDLK_x);
    EXPECT_TRUE(settings_page_is_open());
    EXPECT_EQ(option::scene_exit, 1); // the scene goes on
    OptionTap({SDLK_z});
    OptionTap({SDLK_F1}); // the game's own: said, still waiting
    EXPECT_EQ(settings_page_waiting(), 1);
    // S held on past the binding: now the jump's key, and so back, yet it pushes nothing.
    for (int i = 0; i < 4; i++) OptionFrame({SDLK_s});
    OptionFrame({});
    EXPECT_TRUE(settings_page_is_open());
    EXPECT_EQ(settings_page_waiting(), 0);
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_JUMP], SDLK_s);
    EXPECT_STREQ(settings_page_message(), "JUMP: DONE");
    EXPECT_NE(ReadText("save/settings.txt").find("key.jump = s\n"), std::string::npos);
    // The rope's key taken by the pause: the pause's C goes to the rope, and C is now OK.
    OptionTap({SDLK_DOWN});
    ASSERT_EQ(settings_page_row(), SP_PAUSE);
    OptionTap({SDLK_z});
    OptionTap({SDLK_z});
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_MENU], SDLK_z);
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_ROPE], SDLK_c);
    EXPECT_STREQ(settings_page_message(), "ROPE NOW HAS PAUSE'S OLD KEY");
    // X is no key of the page any more; S goes back.
    OptionTap({SDLK_x});
    EXPECT_TRUE(settings_page_is_open());
    OptionTap({SDLK_s});
    EXPECT_FALSE(settings_page_is_open());
    // Escape goes back without quitting, and the key map was never touched by keys.
    option::mode = LAYER_SETTINGS_ROW;
    OptionTap({SDLK_c});
    ASSERT_TRUE(settings_page_is_open());
    EXPECT_EQ(OptionFrame({SDLK_ESCAPE}), 1);
    EXPECT_EQ(OptionFrame({SDLK_ESCAPE}), 1);
    EXPECT_EQ(OptionFrame({}), 1);
    EXPECT_FALSE(settings_page_is_open());
    EXPECT_EQ(g_scene, 1);
    for (int i = 0; i < KEY_MAP_SLOTS; i++) EXPECT_EQ(gameflag[i], DefaultMap()[i]) << i;
    option_relese();
}

// A pad button is bound by pushing it; without a pad the page says how to get one seen; the
// number of the pad button held is shown while it is held.
TEST_F(SettingsTest, ThePageBindsThePadButtonPushedNext) {
    option_init();
    option::mode = LAYER_SETTINGS_ROW;
    OptionTap({SDLK_z});
    for (int i = 0; i < SP_ROPE; i++) OptionTap({SDLK_DOWN});
    OptionTap({SDLK_RIGHT}); // the pad column
    EXPECT_EQ(settings_page_column(), 1);
    OptionTap({SDLK_z});
    EXPECT_EQ(settings_page_waiting(), 2);
    OptionTap({}, {3});
    EXPECT_EQ(g_settings.bindings.pad[CFG_KEY_ROPE], 3);
    EXPECT_EQ(gameflag[CFG_KEY_ROPE], BTN_B);
    // A pad button held now reads as its number.
    OptionFrame({}, {14});
    EXPECT_EQ(HeldPadButton(), 14);
    OptionFrame({});
    // The page closed with a changed key map saves the config record too.
    OptionTap({SDLK_ESCAPE});
    EXPECT_FALSE(settings_page_is_open());
    EXPECT_EQ(ReadWords("save/config")[CFG_KEY_ROPE], BTN_B);
    // No pad: the page says so and waits for nothing.
    option::mode = LAYER_SETTINGS_ROW;
    OptionTap({SDLK_z});
    for (int i = 0; i < SP_ROPE; i++) OptionTap({SDLK_DOWN});
    OptionTap({SDLK_RIGHT});
    HoldNoPad({SDLK_z});
    KeyInput();
    option_keys();
    EXPECT_EQ(settings_page_waiting(), 0);
    EXPECT_STREQ(settings_page_message(), "NO PAD: PLUG ONE IN BEFORE THE GAME STARTS");
    HoldRaw({});
    settings_page_close();
    option_relese();
}

// The volume rows are heard at once: the levels change as the row does, the option page (which
// plays no music) plays the title's tune while the music row changes and stops it on leaving;
// the comfort rows switch the layer's settings.
TEST_F(SettingsTest, VolumeAndComfortRowsApplyAtOnce) {
    option_init();
    option::mode = LAYER_SETTINGS_ROW;
    OptionTap({SDLK_z});
    for (int i = 0; i < SP_ROWS && settings_page_row() != SP_MUSIC; i++) OptionTap({SDLK_DOWN});
    ASSERT_EQ(settings_page_row(), SP_MUSIC);
    EXPECT_EQ(soundPlayingBgm(), -1);
    OptionTap({SDLK_LEFT});
    OptionTap({SDLK_LEFT});
    EXPECT_EQ(soundMusicLevel(), 8);
    EXPECT_EQ(soundPlayingBgm(), 0);
    OptionTap({SDLK_DOWN});
    for (int i = 0; i < 12; i++) OptionTap({SDLK_LEFT});
    EXPECT_EQ(soundEffectLevel(), 0);
    OptionTap({SDLK_RIGHT});
    EXPECT_EQ(soundEffectLevel(), 1);
    for (int i = 0; i < SP_ROWS && settings_page_row() != SP_ARROW; i++) OptionTap({SDLK_DOWN});
    ASSERT_EQ(settings_page_row(), SP_ARROW);
    OptionTap({SDLK_z});
    EXPECT_EQ(g_layer_snack_arrow, 0);
    OptionTap({SDLK_DOWN});
    OptionTap({SDLK_RIGHT});
    EXPECT_EQ(g_layer_minimap_in_play, 1);
    OptionTap({SDLK_x});
    EXPECT_FALSE(settings_page_is_open());
    EXPECT_EQ(soundPlayingBgm(), -1);
    const std::string text = ReadText("save/settings.txt");
    EXPECT_NE(text.find("music = 8\neffects = 1\n"), std::string::npos);
    EXPECT_NE(text.find("snack_arrow = off\nminimap_in_play = on\n"), std::string::npos);
    option_relese();
}

// From the pause menu the page runs inside the pause: while it is open, whatever is pushed on
// it, no rule record moves (the player, the clock, the replay), and the menu is back after it.
TEST_F(SettingsTest, FromThePauseMenuPlayGainsNoFrame) {
    WriteStage({1, 1, 2, 1, true, {{6, 14}}});
    WriteWorkSave(1, 1);
    gameflag[CFG_NEW_RUN_MUSIC] = 1;
    g_scene = 2;
    // The layer's menu needs its pictures.
    WriteBmpFilled("image/sys/layer_font.bmp", LAYER_FONT_W, LAYER_FONT_H, 3);
    WriteBmpFilled("image/sys/layer_ui.bmp", LAYER_UI_W, LAYER_UI_H, 4);
    act_init();
    auto step = [](std::initializer_list<int> keys) {
        HoldRaw(keys);
        return act_step_frame();
    };
    for (int i = 0; i < 40 && sn != SN_PLAY; i++) step({});
    ASSERT_EQ(sn, SN_PLAY);
    for (int i = 0; i < 10; i++) step({SDLK_RIGHT});
    step({SDLK_ESCAPE});
    step({});
    ASSERT_EQ(sn, SN_MENU);
    for (int i = 0; i < 3; i++) {
        step({SDLK_DOWN});
        step({});
    }
    step({SDLK_z});
    step({});
    ASSERT_TRUE(settings_page_is_open());
    const std::vector<int32_t> player_before(player, player + PLAYER_WORDS);
    const std::vector<int32_t> clock_before(play_time, play_time + 5);
    const int32_t replay_before = replay_time;
    // Down to the down row, its key bound to Q, down with Q to the music row, the music lower.
    const int pushes[] = {SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z,    SDLK_q, SDLK_q,
                          SDLK_q,    SDLK_q,    SDLK_q,     SDLK_q,    SDLK_q, SDLK_q,
                          SDLK_LEFT, SDLK_LEFT, SDLK_UP,    SDLK_DOWN, SDLK_a, SDLK_RIGHT};
    for (int key : pushes) {
        HoldRaw({key});
        act_step_frame();
        step({});
        EXPECT_EQ(sn, SN_MENU);
        // The player's drawing steps its animation in the rules' pause as well: the rest holds.
        for (int w : {P_ANIM_TICK, P_ANIM_FRAME}) player[w] = player_before[w];
        EXPECT_EQ(std::vector<int32_t>(player, player + PLAYER_WORDS), player_before);
        EXPECT_EQ(std::vector<int32_t>(play_time, play_time + 5), clock_before);
        EXPECT_EQ(replay_time, replay_before);
    }
    EXPECT_TRUE(settings_page_is_open());
    EXPECT_EQ(g_settings.bindings.key[CFG_KEY_DOWN], SDLK_q);
    EXPECT_LT(soundMusicLevel(), SOUND_LEVEL_STEPS);
    step({SDLK_ESCAPE});
    step({});
    EXPECT_FALSE(settings_page_is_open());
    EXPECT_EQ(sn, SN_MENU);
    EXPECT_EQ(act::scene_exit, 1);
    step({SDLK_ESCAPE}); // the menu closes: play goes on
    step({});
    EXPECT_EQ(sn, SN_PLAY);
    act_relese();
    HoldRaw({});
}

} // namespace
