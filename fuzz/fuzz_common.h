// Shared set-up of the fuzz targets: headless SDL in a private working directory in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts SDL once (dummy drivers) and enters a fresh working directory with the game's
// folders; image/ links to the bundled pictures when ACTGAME_FUZZ_IMAGES names them.
void FuzzInit();

// Splits fuzz data into consecutive chunks: each call takes a 4-byte length prefix (bounded
// by max) and that many bytes.
struct FuzzReader {
    const uint8_t* data;
    size_t size;
    std::vector<uint8_t> Take(size_t max);
    uint8_t Byte();
};

void WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes);
void RemoveFile(const char* path);

// Holds the buttons of one byte's bits for the next input reads (bit i: up, down, left,
// right, rope Z, jump X, menu C, OK/cancel cycling).
void HoldFromByte(uint8_t bits);
