#pragma once
// Writes small PCM wave files for the sound tests.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sound_test {

// A 16-bit mono wave file of `milliseconds` of a quiet square wave at 8000 frames a second.
inline void WriteWave(const std::string& path, std::uint32_t milliseconds) {
    const std::uint32_t rate = 8000;
    const std::uint32_t frames = rate * milliseconds / 1000;
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = (i / 8) % 2 ? 1000 : -1000;
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

}  // namespace sound_test
