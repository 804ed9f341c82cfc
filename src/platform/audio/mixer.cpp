/*
 * Mixes voices held in a vector, with an id-to-place index beside it for look-ups. Game-side calls
 * add, change or stop voices; render() advances the rest and marks those that run out. A finished
 * voice keeps its vector place until collectFinished() removes it, so the places in the index stay
 * valid in between.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace hp {

Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) {}

Mixer::Voice* Mixer::find(VoiceId id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &voices_[it->second];
}
const Mixer::Voice* Mixer::find(VoiceId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &voices_[it->second];
}

void Mixer::start(VoiceId id, ClipPtr clip, const VoiceSettings& settings, double startFrame) {
    // A null or empty clip is ignored, and a voice already playing under this id carries on.
    if (!clip || clip->frames() == 0 || clip->channels < 1) return;
    Voice* v = find(id);
    if (!v) {
        index_[id] = voices_.size();
        v = &voices_.emplace_back();
    }
    v->id = id;
    v->clip = std::move(clip);
    v->settings = settings;
    // Starting with the applied gains equal to the requested ones means a new voice does not glide
    // in from other levels.
    v->appliedLeft = settings.gainLeft;
    v->appliedRight = settings.gainRight;
    v->pos = std::max(0.0, startFrame);
    v->finished = false;
}

void Mixer::update(VoiceId id, const VoiceSettings& settings) {
    if (Voice* v = find(id)) v->settings = settings;
}

void Mixer::stop(VoiceId id) {
    auto it = index_.find(id);
    if (it == index_.end()) return;
    Voice& v = voices_[it->second];
    // The flag must go with the dropped clip: render() dereferences the clip of a voice it does
    // not skip.
    v.finished = true;
    v.clip.reset();
    index_.erase(it);
}

void Mixer::stopAll() {
    voices_.clear();
    index_.clear();
}

bool Mixer::has(VoiceId id) const {
    return find(id) != nullptr;
}

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->pos : -1.0;
}

void Mixer::collectFinished() {
    const std::size_t before = voices_.size();
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
    if (voices_.size() == before) return;
    // Erasing shifts later voices down, so old places are stale: with ids 7, 8, 9 and 8 removed, 9
    // moves from place 2 to 1.
    index_.clear();
    for (std::size_t i = 0; i < voices_.size(); ++i) index_[voices_[i].id] = i;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (auto& v : voices_) {
        if (v.finished || v.settings.paused) continue;
        const AudioClip& clip = *v.clip;
        const auto length = static_cast<double>(clip.frames());
        const int ch = clip.channels;
        // Clip frames to advance per output frame: a 22050 Hz clip in a 44100 Hz mixer at pitch 1
        // steps by 0.5. Negative pitch counts as 0.
        const double step = std::max(0.0, static_cast<double>(v.settings.pitch)) * clip.sampleRate /
                            static_cast<double>(rate_);
        const float startL = v.appliedLeft, startR = v.appliedRight;
        const float endL = v.settings.gainLeft, endR = v.settings.gainRight;
        for (int f = 0; f < frames; ++f) {
            if (v.pos >= length) {
                if (!v.settings.loop || step <= 0) {
                    v.finished = true;
                    break;
                }
                // Keeps the overshoot so the loop stays in time: position 100.5 in a 100-frame
                // clip resumes at 0.5.
                v.pos = std::fmod(v.pos, length);
            }
            auto i0 = static_cast<std::size_t>(v.pos);
            std::size_t i1 = i0 + 1;
            // The last frame blends towards the first when looping, otherwise with itself, which
            // keeps the read in bounds.
            if (i1 >= clip.frames()) i1 = v.settings.loop ? 0 : i0;
            auto t = static_cast<float>(v.pos - static_cast<double>(i0));
            float l = clip.samples[i0 * ch] + (clip.samples[i1 * ch] - clip.samples[i0 * ch]) * t;
            float r = l;
            if (ch > 1)
                r = clip.samples[i0 * ch + 1] + (clip.samples[i1 * ch + 1] - clip.samples[i0 * ch + 1]) * t;
            // Reaches exactly 1 on the block's last frame (0.25, 0.5, 0.75, 1 for four frames), so
            // the next block can start from the end gains.
            float k = static_cast<float>(f + 1) / static_cast<float>(frames);
            out[f * 2] += l * (startL + (endL - startL) * k);
            out[f * 2 + 1] += r * (startR + (endR - startR) * k);
            v.pos += step;
        }
        v.appliedLeft = endL;
        v.appliedRight = endR;
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

}  // namespace hp
