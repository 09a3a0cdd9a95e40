// Writers for the game's sound files: 16-bit WAV through libsndfile, Ogg Vorbis through libvorbis.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Mono samples in -1..1 written as 16-bit PCM WAV at root/rel; false on failure.
bool write_wav(const std::string& rel, const std::vector<float>& samples, int rate);
// Mono samples encoded as Ogg Vorbis (VBR quality -0.1..1) at root/rel. The Ogg stream serial
// number is given, so that the same samples always give the same bytes.
bool write_ogg(const std::string& rel, const std::vector<float>& samples, int rate, float quality,
               int serial, const char* title);
