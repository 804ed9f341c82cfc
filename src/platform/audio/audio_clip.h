// Decoded sound data: what a WAV file turns into once loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hp {

// Samples are floats in [-1, 1], interleaved when the clip is stereo.
struct AudioClip {
    std::string name;  // resource path or file name, for log lines
    int sampleRate = 0;
    int channels = 0;  // 1 or 2
    std::vector<float> samples;
    // Length as decoded from the file; resampling keeps it, so clip lengths do not drift.
    double lengthSeconds = 0;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Receives one diagnostic line; the engine routes these into its developer log.
using AudioLog = std::function<void(const std::string&)>;

}  // namespace hp
