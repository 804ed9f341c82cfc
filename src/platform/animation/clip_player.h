// Playback of named clips on one object: what plays, what is queued, per-clip speed, cross-fades and the
// events passed. It knows nothing of objects; the Animation component binds its channels to transforms.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/channels.h"
#include "platform/animation/clip.h"
#include "platform/animation/fired_event.h"

namespace hp {

class ClipPlayer {
  public:
    void setClips(std::vector<AnimationClip> clips);
    // Adds a clip or replaces the one of the same name (its speed resets to the clip's own).
    void addClip(AnimationClip clip);
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const AnimationClip* clip(std::string_view name) const;
    // Every channel any clip drives; clip track i drives channel trackChannels(clip)[i].
    const ChannelSet& channels() const { return channels_; }

    // Starts `name` from its beginning (a clip already playing just goes on) and drops the queue.
    bool play(std::string_view name);
    // Starts `name` once the clip playing now ends (at once when nothing plays). Clips queue in order.
    bool playQueued(std::string_view name);
    // Starts `name` and blends into it over `seconds` from `currentValues` (one per channel, the values
    // the object shows now). Drops the queue.
    bool crossFade(std::string_view name, float seconds, const std::vector<ChannelValue>& currentValues);
    void stop();
    void stop(std::string_view name);  // stops it if it plays, and takes it out of the queue

    bool isPlaying() const { return current_ >= 0; }
    bool isPlaying(std::string_view name) const;
    // Name of the clip playing ("" when none).
    std::string_view playingClip() const;
    std::size_t queuedCount() const { return queue_.size(); }
    // Clip time of the playing clip, in seconds (0 when none).
    float time() const;
    bool setTime(float seconds);

    bool setSpeed(std::string_view name, float speed);  // negative speeds count as 0
    float speed(std::string_view name) const;           // 0 for an unknown clip

    // Changes whenever play, queue or stop calls change what plays; event dispatch stops when it does.
    std::uint64_t generation() const { return generation_; }

    // Moves playback on by `dt` seconds of game time and appends the events passed, in order. A clip
    // that ends hands the rest of the step to the next queued clip.
    void advance(double dt, std::vector<FiredEvent>& events);
    // Values for the channels driven after the last advance (a clip that ended shows its last frame once).
    void evaluate(SparsePose& out) const;
    // The channels `clip` drives, as they stand at `clipTime` of that clip alone (no fade); false for an
    // unknown clip.
    bool evaluateClipAt(std::string_view clip, float clipTime, SparsePose& out) const;

  private:
    int indexOf(std::string_view name) const;
    void start(int index);
    void rebuildChannels();
    void sampleInto(int clip, float clipTime, SparsePose& out) const;

    std::vector<AnimationClip> clips_;
    std::vector<std::vector<int>> trackChannels_;
    std::vector<float> speeds_;
    ChannelSet channels_;

    int current_ = -1;
    double elapsed_ = 0;  // clip seconds since the playing clip started (unwrapped)
    bool fresh_ = false;  // nothing of the playing clip has been passed yet
    std::deque<int> queue_;
    std::vector<int> endedLastStep_;
    std::uint64_t generation_ = 0;

    bool fading_ = false;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    std::vector<ChannelValue> fadeFrom_;
};

}  // namespace hp
