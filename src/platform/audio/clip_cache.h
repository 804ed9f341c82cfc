// Clips by resource path: "Audio/Gong" is <assets>/Audio/Gong.wav, decoded once and kept.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/audio/audio_clip.h"

namespace hp {

class ClipCache {
  public:
    // Clips are resampled to `mixerRate` as they load. `log` gets one line per clip that fails to load.
    ClipCache(std::filesystem::path assetsRoot, int mixerRate, AudioLog log = {});

    // The clip, or nullptr when the file is missing or unreadable (logged the first time only).
    ClipPtr get(const std::string& resourcePath);
    bool failed(const std::string& resourcePath) const { return failures_.count(resourcePath) != 0; }

    std::filesystem::path fileFor(const std::string& resourcePath) const;
    const std::filesystem::path& assetsRoot() const { return root_; }
    int mixerRate() const { return rate_; }
    std::size_t size() const { return clips_.size(); }
    void clear();

  private:
    std::filesystem::path root_;
    int rate_;
    AudioLog log_;
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> failures_;
};

}  // namespace hp
