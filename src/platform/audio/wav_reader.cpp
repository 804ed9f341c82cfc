/*
 * Loads a WAV file into memory and decodes it to float samples. The parser first walks the chunks,
 * keeping the format fields and a view of the sample bytes, then checks the layout, and only then
 * converts. Malformed or unsupported input comes back as a message in the result, prefixed with
 * the name.
 */
#include "platform/audio/wav_reader.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace hp {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembles little-endian values byte by byte, so the host's byte order does not matter. There is
// no bounds check here: callers must have made sure the bytes exist.
std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

WavResult fail(const std::string& name, const std::string& why) {
    return {nullptr, name + ": " + why};
}

struct Format {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

}  // namespace

WavResult parseWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() < 12)
        return fail(name, "too short to be a WAV file (" + std::to_string(bytes.size()) + " bytes)");
    if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
        return fail(name, "not a WAV file (no RIFF/WAVE header)");

    Format fmt;
    bool haveFormat = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;

    std::size_t at = 12;
    // A chunk starts with a 4-byte tag and a 4-byte size. Requiring all 8 keeps the subtraction
    // for the remaining bytes from wrapping, and a shorter tail is ignored.
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = read32(bytes, at + 4);
        std::size_t body = at + 8;
        std::size_t remaining = bytes.size() - body;
        if (tagIs(bytes, at, "fmt ")) {
            if (size < 16 || remaining < 16) return fail(name, "format chunk is too short");
            std::uint16_t tag = read16(bytes, body);
            // The extensible format stores the actual sample format at the start of its sub-format
            // field, 24 bytes into the chunk. If the chunk is too short for that, the extensible
            // tag stays and is refused below.
            if (tag == kFormatExtensible && size >= 40 && remaining >= 40) tag = read16(bytes, body + 24);
            if (tag != kFormatPcm)
                return fail(name, "unsupported sample format " + std::to_string(tag) + " (only PCM is read)");
            fmt.channels = read16(bytes, body + 2);
            fmt.sampleRate = read32(bytes, body + 4);
            fmt.blockAlign = read16(bytes, body + 12);
            fmt.bits = read16(bytes, body + 14);
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            // Must precede subspan(), whose behaviour is undefined when the count exceeds what is
            // left.
            if (size > remaining)
                return fail(name, "truncated: data chunk holds " + std::to_string(size) + " bytes but only " +
                                      std::to_string(remaining) + " follow");
            data = bytes.subspan(body, size);
            haveData = true;
            // The walk ends at the first data chunk, so a format chunk placed after it is not seen
            // and the file is refused.
            break;
        }
        if (size > remaining) return fail(name, "truncated chunk");
        // A 5-byte chunk whose body starts at 20 is followed by one at 26, not 25.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }

    if (!haveFormat) return fail(name, "no format chunk");
    if (!haveData) return fail(name, "no data chunk");
    if (fmt.channels != 1 && fmt.channels != 2)
        return fail(name, std::to_string(fmt.channels) + " channels (only mono and stereo are read)");
    if (fmt.bits != 8 && fmt.bits != 16)
        return fail(name, std::to_string(fmt.bits) + "-bit samples (only 8- and 16-bit PCM are read)");
    if (fmt.sampleRate < 1000 || fmt.sampleRate > 384000)
        return fail(name, "implausible sample rate " + std::to_string(fmt.sampleRate));
    const std::size_t bytesPerSample = fmt.bits / 8u;
    // Stereo 16-bit needs 2 * 2 = 4. With channels and bits already checked, a match also means
    // the block size is not zero, which the division below relies on.
    if (fmt.blockAlign != fmt.channels * bytesPerSample)
        return fail(name,
                    "block size " + std::to_string(fmt.blockAlign) + " does not match the sample layout");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(fmt.sampleRate);
    clip->channels = fmt.channels;
    const std::size_t frames = data.size() / fmt.blockAlign;  // a torn last frame is dropped
    const std::size_t count = frames * fmt.channels;
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (fmt.bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
            // about 0.992.
            clip->samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
        } else {
            // The signed cast restores negative values: bytes 00 80 read as 0x8000, which becomes
            // -32768 and then -1.0.
            auto v = static_cast<std::int16_t>(read16(data, i * 2));
            clip->samples[i] = static_cast<float>(v) / 32768.0f;
        }
    }
    clip->lengthSeconds = static_cast<double>(frames) / fmt.sampleRate;
    return {std::move(clip), {}};
}

WavResult loadWavFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path.string(), "cannot open the file");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseWav(bytes, path.string());
}

}  // namespace hp
