// Builds WAV files in memory for the audio checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace hp::testing {

// Low byte first, as WAV requires; bits above the lowest 16 are dropped.
inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Reads exactly four characters, so a shorter tag needs padding, as in "fmt " with its space.
inline void putTag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A PCM WAV file around raw sample bytes.
inline std::vector<std::uint8_t> wavFile(int channels, int rate, int bits,
                                         const std::vector<std::uint8_t>& data, bool withListChunk = false) {
    std::vector<std::uint8_t> b;
    b.reserve(64 + data.size());
    putTag(b, "RIFF");
    put32(b, 0);  // patched below
    putTag(b, "WAVE");
    if (withListChunk) {  // an odd-sized extra chunk before the format, padded to even
        putTag(b, "LIST");
        // The size counts the three content bytes only. A reader has to skip the pad byte as well,
        // or it misses the next chunk.
        put32(b, 3);
        b.push_back('a');
        b.push_back('b');
        b.push_back('c');
        b.push_back(0);
    }
    putTag(b, "fmt ");
    put32(b, 16);
    // Format 1 is uncompressed PCM.
    put16(b, 1);
    put16(b, static_cast<unsigned>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: mono 16-bit at 1000 Hz gives 2000 and 2.
    put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(b, static_cast<unsigned>(channels * bits / 8));
    put16(b, static_cast<unsigned>(bits));
    putTag(b, "data");
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field itself. Ten mono 16-bit samples make a
    // 64-byte file and a size of 56, written low byte first over the placeholder at bytes 4 to 7.
    std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>((riff >> (8 * i)) & 0xFF);
    return b;
}

// Values should fit in 16 bits, from -32768 to 32767, as only the low 16 bits are kept. -1 becomes
// the bytes FF FF.
inline std::vector<std::uint8_t> pcm16(const std::vector<int>& samples) {
    std::vector<std::uint8_t> d;
    for (int s : samples)
        put16(d, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))));
    return d;
}

// A mono 16-bit clip of `frames` frames holding a constant value.
inline std::vector<std::uint8_t> constantClip(int rate, int frames, int value) {
    return wavFile(1, rate, 16, pcm16(std::vector<int>(static_cast<std::size_t>(frames), value)));
}

inline void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    // Lets callers write "Audio/Gong.wav" into a folder that is still empty.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    // The stream closes when the function returns, so the file can be read right after the call.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder under the system temp folder; removed when the object goes.
class TempDir {
  public:
    TempDir() {
        // Two random numbers in the name keep tests that run at the same time out of each other's
        // folders.
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("hp_audio_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure without throwing filesystem_error, which
        // must not escape a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, while the other object might still be
    // using it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace hp::testing
