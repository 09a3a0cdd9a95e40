// Sound file writers. libsndfile's own Ogg writer seeds the stream serial number from the clock,
// which makes every run differ, so the tunes go straight through libvorbisenc with a fixed serial.
#include "audio_out.h"

#include "canvas.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns mono float samples into a sound file, either 16-bit WAV in one write or Ogg Vorbis in
// steps. The Ogg path writes the headers, feeds the encoder block by block, lets drain move
// finished packets into the Ogg stream and write_pages move pages to disk, then signals the end
// and flushes. Both writers pass their result to output_record, and a failed open, write or close
// makes it false.
bool write_wav(const std::string& rel, const std::vector<float>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(output_path(rel).c_str(), SFM_WRITE, &info);
    bool ok = f != nullptr;
    if (ok) {
        std::vector<short> pcm(samples.size());
        // Clamping comes before scaling because a sample beyond 1 would not fit a short: 1.5
        // becomes 32767, and 0.5 becomes 16384 after rounding.
        for (size_t i = 0; i < samples.size(); i++)
            pcm[i] = short(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        ok = sf_write_short(f, pcm.data(), sf_count_t(pcm.size())) == sf_count_t(pcm.size());
        // The close stands first in the expression so that it runs even after a short write.
        ok = sf_close(f) == 0 && ok;
    }
    output_record(rel, ok);
    return ok;
}

namespace {

// Pageout gives a page only once enough data has gathered; flush forces out whatever is waiting,
// however little.
bool write_pages(FILE* fp, ogg_stream_state* os, bool flush) {
    ogg_page og;
    while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
        if (std::fwrite(og.header, 1, size_t(og.header_len), fp) != size_t(og.header_len))
            return false;
        if (std::fwrite(og.body, 1, size_t(og.body_len), fp) != size_t(og.body_len)) return false;
    }
    return true;
}

// A chunk may yield no block or several, so this loops until the encoder wants more samples.
// Getting none is not a failure.
bool drain(vorbis_dsp_state* vd, vorbis_block* vb, ogg_stream_state* os, FILE* fp) {
    ogg_packet op;
    while (vorbis_analysis_blockout(vd, vb) == 1) {
        vorbis_analysis(vb, nullptr);
        vorbis_bitrate_addblock(vb);
        while (vorbis_bitrate_flushpacket(vd, &op)) {
            ogg_stream_packetin(os, &op);
            if (!write_pages(fp, os, false)) return false;
        }
    }
    return true;
}

} // namespace

bool write_ogg(const std::string& rel, const std::vector<float>& samples, int rate, float quality,
               int serial, const char* title) {
    FILE* fp = std::fopen(output_path(rel).c_str(), "wb");
    if (!fp) {
        output_record(rel, false);
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    bool ok = vorbis_encode_init_vbr(&vi, 1, rate, quality) == 0;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    // The encoder state exists only if the settings were accepted, so its setup and its clearing
    // both stay inside this branch.
    if (ok) {
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&os, serial);
        ogg_packet h0, h1, h2;
        vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
        ogg_stream_packetin(&os, &h0);
        ogg_stream_packetin(&os, &h1);
        ogg_stream_packetin(&os, &h2);
        // Flushed so that the audio starts on a fresh page, as Vorbis in Ogg requires.
        ok = write_pages(fp, &os, true);
        const size_t chunk = 4096;
        for (size_t pos = 0; ok && pos < samples.size(); pos += chunk) {
            size_t n = std::min(chunk, samples.size() - pos);
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; i++) buf[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, int(n));
            ok = drain(&vd, &vb, &os, fp);
        }
        // Zero samples mark the end of the stream; the encoder then releases its tail and flags
        // the last packet.
        vorbis_analysis_wrote(&vd, 0);
        ok = ok && drain(&vd, &vb, &os, fp) && write_pages(fp, &os, true);
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = std::fclose(fp) == 0 && ok;
    output_record(rel, ok);
    return ok;
}
