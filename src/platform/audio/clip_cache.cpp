/*
 * Turns resource paths into decoded clips at the mixer's rate and remembers both outcomes. A
 * lookup tries the loaded clips, then the recorded failures, and only then checks the path, reads
 * the WAV file and resamples it. Both maps are keyed by the path string exactly as given, so
 * "Audio/Gong" and "Audio/Gong.wav" are separate entries for one file.
 */
#include "platform/audio/clip_cache.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/resample.h"
#include "platform/audio/wav_reader.h"
#include "platform/core/asset_path.h"

namespace hp {

ClipCache::ClipCache(std::filesystem::path assetsRoot, int mixerRate, AudioLog log)
    : root_(std::move(assetsRoot)), rate_(mixerRate), log_(std::move(log)) {}

std::filesystem::path ClipCache::fileFor(const std::string& resourcePath) const {
    std::filesystem::path p = root_ / resourcePath;
    // Appends instead of replacing an extension: "Audio/Gong.v2" becomes "Audio/Gong.v2.wav".
    if (p.extension() != ".wav") p += ".wav";
    return p;
}

ClipPtr ClipCache::get(const std::string& resourcePath) {
    if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
    if (failures_.count(resourcePath)) return nullptr;

    std::string why;
    if (resourcePath.empty()) {
        why = "Audio: empty clip path";
    } else if (auto problem = assetPathProblem(resourcePath)) {
        why = "Audio: clip path \"" + resourcePath + "\" " + *problem + "; it plays silently";
    } else {
        std::filesystem::path file = fileFor(resourcePath);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            why = "Audio: clip \"" + resourcePath + "\" not found (" + file.string() + "); it plays silently";
        } else {
            WavResult r = loadWavFile(file);
            if (r) {
                r.clip->name = resourcePath;
                ClipPtr clip = resampleClip(std::move(r.clip), rate_);
                clips_.emplace(resourcePath, clip);
                return clip;
            }
            why = "Audio: clip \"" + resourcePath + "\" unreadable: " + r.error + "; it plays silently";
        }
    }
    // The recorded failure keeps later calls from reading the disk or logging again, so a file
    // added afterwards is picked up only after clear().
    failures_.emplace(resourcePath, why);
    if (log_) log_(why);
    return nullptr;
}

void ClipCache::clear() {
    clips_.clear();
    failures_.clear();
}

}  // namespace hp
