// Reads RIFF/WAVE files with 8- or 16-bit PCM, mono or stereo, at any sample rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/audio/audio_clip.h"

namespace hp {

// Either a clip or a message saying what is wrong with the file.
struct WavResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;
    explicit operator bool() const { return clip != nullptr; }
};

// `name` only labels the clip and the error text.
WavResult parseWav(std::span<const std::uint8_t> bytes, const std::string& name);
WavResult loadWavFile(const std::filesystem::path& path);

}  // namespace hp
