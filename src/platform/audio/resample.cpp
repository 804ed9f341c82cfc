/*
 * Converts a clip to a target rate by walking the output frames and blending the two input frames
 * around each source position. Each channel is blended separately. When no conversion applies, the
 * same clip object is returned, not a copy.
 */
#include "platform/audio/resample.h"

#include <cmath>

namespace hp {

std::shared_ptr<AudioClip> resampleClip(std::shared_ptr<AudioClip> clip, int targetRate) {
    if (!clip || clip->sampleRate == targetRate || targetRate <= 0 || clip->frames() == 0) {
        if (clip && clip->frames() == 0) clip->sampleRate = targetRate;
        return clip;
    }
    const std::size_t inFrames = clip->frames();
    const int ch = clip->channels;
    const double ratio = static_cast<double>(clip->sampleRate) / targetRate;  // input frames per output frame
    // From 22050 to 44100 Hz the ratio is 0.5, so 100 input frames become 200, and output frame 3
    // reads at 1.5, halfway between inputs 1 and 2.
    const auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) / ratio));

    auto out = std::make_shared<AudioClip>();
    out->name = clip->name;
    out->channels = ch;
    out->sampleRate = targetRate;
    out->lengthSeconds = clip->lengthSeconds;
    out->samples.resize(outFrames * static_cast<std::size_t>(ch));
    for (std::size_t f = 0; f < outFrames; ++f) {
        double src = static_cast<double>(f) * ratio;
        auto i0 = static_cast<std::size_t>(src);
        if (i0 >= inFrames) i0 = inFrames - 1;
        // The last input frame has no successor, so it blends with itself.
        std::size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
        auto t = static_cast<float>(src - static_cast<double>(i0));
        for (int c = 0; c < ch; ++c) {
            float a = clip->samples[i0 * ch + c];
            float b = clip->samples[i1 * ch + c];
            out->samples[f * ch + c] = a + (b - a) * t;
        }
    }
    return out;
}

}  // namespace hp
