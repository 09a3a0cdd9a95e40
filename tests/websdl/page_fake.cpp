// The stand-in page (page_fake.h): game/platform/web/page.h answered from memory.
#include "page_fake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/web/page.h"

// Answers the page's functions natively from one global FakePage. Requests that act on the page
// are recorded there, and questions are answered from fields a test filled in beforehand. Sound
// commands pass through Call and become lines of text in the order they came, while the picture,
// clock, keys and pad have fields of their own. State carries over until ResetFakePage puts the
// defaults back.
FakePage fake_page;

void ResetFakePage() {
    fake_page = FakePage();
}

static void Call(const char* fmt, int a, int b = 0, int c = 0) {
    char buf[64];
    snprintf(buf, sizeof buf, fmt, a, b, c);
    fake_page.calls.push_back(buf);
}

extern "C" {

void page_canvas_size(int w, int h) {
    fake_page.canvas_w = w;
    fake_page.canvas_h = h;
}

void page_canvas_show(const uint8_t* rgba, int w, int h, int top, int bottom) {
    fake_page.shown.assign(rgba, rgba + (size_t)w * h * 4);
    fake_page.shows++;
    fake_page.top = top;
    fake_page.bottom = bottom;
}

int page_toggle_full_screen(void) {
    fake_page.full_screen_asks++;
    return 1;
}

void page_show_cursor(int on) {
    fake_page.cursor = on;
}

double page_clock_ms(void) {
    return fake_page.now_ms;
}

void page_sleep(int ms) {
    fake_page.sleeps.push_back(ms);
    // A loop that waits by sleeping 0 would otherwise see the clock stand still and never end.
    fake_page.now_ms += ms > 0 ? ms : 0.1;
}

int page_next_key(char* code, int code_size, char* key, int key_size) {
    // 0 means no key is waiting, so the kinds start at 1.
    if (fake_page.keys.empty()) return 0;
    FakeKey k = fake_page.keys.front();
    fake_page.keys.pop_front();
    snprintf(code, (size_t)code_size, "%s", k.code.c_str());
    snprintf(key, (size_t)key_size, "%s", k.key.c_str());
    return k.kind;
}

int page_read_pad(int16_t* axes, int max_axes, uint8_t* buttons, int max_buttons, int* hat) {
    *hat = 0;
    // Without a pad the hat is cleared, but axes and buttons keep what the caller had in them.
    if (!fake_page.pad) return 0;
    memcpy(axes, fake_page.axes, sizeof(int16_t) * (size_t)std::min(max_axes, 8));
    memcpy(buttons, fake_page.buttons, (size_t)std::min(max_buttons, 32));
    *hat = fake_page.hat;
    return 1;
}

int page_sound_open(void) {
    return fake_page.sound_device ? 1 : 0;
}

void page_sound_close(void) {
    Call("close", 0);
}

int page_sound_load(const uint8_t* data, int size, int music) {
    fake_page.sounds.emplace_back(data, data + size);
    fake_page.music_loads += music;
    // The number is the count after adding, so the first sound is 1. page_sound_free removes
    // nothing, so numbers are not reused.
    return (int)fake_page.sounds.size();
}

void page_sound_free(int sound) {
    Call("free %d", sound);
}

void page_sound_play(int channel, int sound, int loops) {
    Call("play %d %d %d", channel, sound, loops);
}

void page_sound_stop(int channel) {
    Call("stop %d", channel);
}

int page_sound_playing(int channel) {
    const auto& p = fake_page.playing;
    return std::find(p.begin(), p.end(), channel) != p.end() ? 1 : 0;
}

void page_sound_volume(int sound, int volume) {
    Call("volume %d %d", sound, volume);
}

void page_channel_volume(int channel, int volume) {
    Call("channel volume %d %d", channel, volume);
}

void page_music_volume(int volume) {
    Call("music volume %d", volume);
}

void page_sound_curve(const float* curve, int n) {
    // A null curve gives an empty range, which clears the stored one.
    fake_page.curve.assign(curve, curve + (curve ? n : 0));
}

void page_files_saved(void) {
    fake_page.saved++;
}

} // extern "C"
