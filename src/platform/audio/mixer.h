// Software mixer: sums playing voices into interleaved stereo float output.
// Not thread-safe by itself; a device that renders on another thread guards it (see AudioDevice).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace hp {

using VoiceId = std::uint64_t;

// What the game side decides about a voice each frame.
struct VoiceSettings {
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    float pitch = 1.0f;  // playback rate: 2 plays twice as fast, an octave up
    bool loop = false;
    bool paused = false;
};

class Mixer {
  public:
    explicit Mixer(int sampleRate);

    int sampleRate() const { return rate_; }
    void setMasterGain(float g) { master_ = g; }
    float masterGain() const { return master_; }

    // Clips should already be at the mixer rate (ClipCache does that); other rates still play at the
    // right speed. Starting an id that exists restarts it with the new clip.
    void start(VoiceId id, ClipPtr clip, const VoiceSettings& settings, double startFrame = 0);
    // Gain changes glide over one render block so fades do not click.
    void update(VoiceId id, const VoiceSettings& settings);
    void stop(VoiceId id);
    void stopAll();

    bool has(VoiceId id) const;
    // Read position in clip frames, or -1 for an unknown voice.
    double position(VoiceId id) const;
    std::size_t voiceCount() const { return index_.size(); }

    // Drops voices that reached their end (and the places of stopped ones); call from the thread that
    // owns the game side so clip memory is never freed inside the audio callback.
    void collectFinished();

    // Adds nothing for finished or paused voices; writes frames * 2 floats, clamped to [-1, 1].
    void render(float* interleavedStereo, int frames);

  private:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        VoiceSettings settings;
        float appliedLeft = 1.0f, appliedRight = 1.0f;
        double pos = 0;
        bool finished = false;  // ended, or stopped: its place is kept until collectFinished
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    int rate_;
    float master_ = 1.0f;
    // Voices in the order they started (the order they are summed in); a look-up by id goes through the
    // index, so starting, updating and stopping cost the same with 10 voices or 100,000.
    std::vector<Voice> voices_;
    std::unordered_map<VoiceId, std::size_t> index_;
};

}  // namespace hp
