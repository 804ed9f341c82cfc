/*
 * Keeps a set of clips and plays one of them at a time, with a queue behind it. clips_, speeds_
 * and trackChannels_ run parallel, and current_ and queue_ hold indices into them. advance moves
 * the time, collects the events passed and records the clips that ended; evaluate then turns that
 * state into channel values, so it belongs after advance. generation_ goes up when a clip starts,
 * is stopped or is faded to, which lets a caller notice that playback changed while it handles
 * events.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>

namespace hp {

// Stops first, because current_ and queue_ would otherwise index into the old list.
void ClipPlayer::setClips(std::vector<AnimationClip> clips) {
    stop();
    clips_ = std::move(clips);
    speeds_.clear();
    for (const AnimationClip& c : clips_) speeds_.push_back(std::max(0.0f, c.speed));
    rebuildChannels();
}

void ClipPlayer::addClip(AnimationClip clip) {
    int existing = indexOf(clip.name);
    float speed = std::max(0.0f, clip.speed);
    if (existing >= 0) {
        if (current_ == existing) stop();
        // A replaced clip loses its places in the queue; the other indices stay valid, as the new
        // clip takes the same slot.
        std::erase(queue_, existing);
        clips_[static_cast<std::size_t>(existing)] = std::move(clip);
        speeds_[static_cast<std::size_t>(existing)] = speed;
    } else {
        clips_.push_back(std::move(clip));
        speeds_.push_back(speed);
    }
    rebuildChannels();
}

void ClipPlayer::rebuildChannels() {
    channels_ = ChannelSet{};
    trackChannels_.clear();
    for (const AnimationClip& c : clips_) {
        std::vector<int> map;
        for (const AnimationTrack& t : c.tracks) map.push_back(channels_.add(t.path, channelOf(t.property)));
        trackChannels_.push_back(std::move(map));
    }
    // fadeFrom_ is indexed by the old channels, so a running fade cannot go on.
    fading_ = false;
}

int ClipPlayer::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into clips_, so setClips or addClip can make it invalid.
const AnimationClip* ClipPlayer::clip(std::string_view name) const {
    int i = indexOf(name);
    return i >= 0 ? &clips_[static_cast<std::size_t>(i)] : nullptr;
}

void ClipPlayer::start(int index) {
    current_ = index;
    elapsed_ = 0;
    // Makes the first advance include events exactly at its starting time, such as one at 0.
    fresh_ = true;
    ++generation_;
}

bool ClipPlayer::play(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) return false;
    queue_.clear();
    fading_ = false;
    if (current_ != i) start(i);
    return true;
}

bool ClipPlayer::playQueued(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) return false;
    if (current_ < 0) {
        start(i);
    } else {
        queue_.push_back(i);
    }
    return true;
}

bool ClipPlayer::crossFade(std::string_view name, float seconds,
                           const std::vector<ChannelValue>& currentValues) {
    int i = indexOf(name);
    if (i < 0) return false;
    queue_.clear();
    if (current_ != i) start(i);
    // Counts a fade into the clip already playing as a change too, though that clip does not
    // restart.
    ++generation_;
    // fadeFrom_ is read by channel index, so a list of another size cannot be blended from, and
    // the clip then shows at full weight at once.
    if (seconds > 0 && currentValues.size() == channels_.size()) {
        fading_ = true;
        fadeElapsed_ = 0;
        fadeDuration_ = seconds;
        fadeFrom_ = currentValues;
    } else {
        fading_ = false;
    }
    return true;
}

void ClipPlayer::stop() {
    current_ = -1;
    queue_.clear();
    fading_ = false;
    ++generation_;
}

void ClipPlayer::stop(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) return;
    // Done before the next clip is taken from the queue, so that the stopped clip cannot start
    // again from there.
    std::erase(queue_, i);
    if (current_ == i) {
        current_ = -1;
        fading_ = false;
        ++generation_;
        // The rest of the queue waited for this clip to complete; it has.
        if (!queue_.empty()) {
            int next = queue_.front();
            queue_.pop_front();
            start(next);
        }
    }
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    return current_ >= 0 && clips_[static_cast<std::size_t>(current_)].name == name;
}

std::string_view ClipPlayer::playingClip() const {
    return current_ >= 0 ? std::string_view(clips_[static_cast<std::size_t>(current_)].name)
                         : std::string_view();
}

float ClipPlayer::time() const {
    return current_ >= 0 ? clips_[static_cast<std::size_t>(current_)].timeAt(elapsed_) : 0.0f;
}

bool ClipPlayer::setTime(float seconds) {
    if (current_ < 0) return false;
    elapsed_ = std::max(0.0f, seconds);
    return true;
}

bool ClipPlayer::setSpeed(std::string_view name, float speed) {
    int i = indexOf(name);
    if (i < 0) return false;
    speeds_[static_cast<std::size_t>(i)] = std::max(0.0f, speed);
    return true;
}

float ClipPlayer::speed(std::string_view name) const {
    int i = indexOf(name);
    return i >= 0 ? speeds_[static_cast<std::size_t>(i)] : 0.0f;
}

void ClipPlayer::advance(double dt, std::vector<FiredEvent>& events) {
    // Cleared even when nothing plays, so an ended clip's last frame is shown for one step only.
    endedLastStep_.clear();
    if (current_ < 0) return;
    if (dt < 0) dt = 0;
    if (fading_) {
        // The fade runs on game time and is not scaled by the clip's speed.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) fading_ = false;
    }
    double remaining = dt;
    // A chain of zero-length queued clips must not spin forever; every clip gets one pass per step.
    std::size_t guard = queue_.size() + 1;
    while (current_ >= 0 && guard-- > 0) {
        const AnimationClip& c = clips_[static_cast<std::size_t>(current_)];
        double speed = speeds_[static_cast<std::size_t>(current_)];
        double from = elapsed_;
        double to = elapsed_ + remaining * speed;
        auto push = [&](const AnimationEvent& e) { events.push_back({e.op, e.argument, c.name, e.time}); };
        if (!c.endsAt(to)) {
            c.forEachEventPassed(from, to, fresh_, push);
            elapsed_ = to;
            fresh_ = false;
            return;
        }
        double end = c.length;
        c.forEachEventPassed(from, end, fresh_, push);
        // Time left over for the next clip: at 0.8 of a clip of length 1 with speed 2, a step of
        // 0.5 uses 0.2 / 2 = 0.1 and passes on 0.4. A speed of 0 passes on nothing, which also
        // avoids the division.
        remaining = speed > 0 ? std::max(0.0, remaining - (end - from) / speed) : 0.0;
        endedLastStep_.push_back(current_);
        current_ = -1;
        fading_ = false;
        if (queue_.empty()) break;
        int next = queue_.front();
        queue_.pop_front();
        start(next);
    }
}

void ClipPlayer::sampleInto(int clipIndex, float clipTime, SparsePose& out) const {
    const AnimationClip& c = clips_[static_cast<std::size_t>(clipIndex)];
    const std::vector<int>& map = trackChannels_[static_cast<std::size_t>(clipIndex)];
    for (std::size_t t = 0; t < c.tracks.size(); ++t) {
        out[static_cast<std::size_t>(map[t])] = c.tracks[t].sample(clipTime);
    }
}

bool ClipPlayer::evaluateClipAt(std::string_view clip, float clipTime, SparsePose& out) const {
    const int i = indexOf(clip);
    if (i < 0) return false;
    out.assign(channels_.size(), std::nullopt);
    sampleInto(i, clipTime, out);
    return true;
}

void ClipPlayer::evaluate(SparsePose& out) const {
    out.assign(channels_.size(), std::nullopt);
    // Ended clips go first, so the playing clip overrides them on shared channels.
    for (int ended : endedLastStep_) sampleInto(ended, clips_[static_cast<std::size_t>(ended)].length, out);
    if (current_ < 0) return;
    SparsePose now(channels_.size());
    sampleInto(current_, time(), now);
    // With 0.1 of a 0.4 second fade elapsed, w is 0.25. Channels the playing clip has no track for
    // take no part in the fade.
    float w = fading_ && fadeDuration_ > 0 ? static_cast<float>(fadeElapsed_ / fadeDuration_) : 1.0f;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!now[i]) continue;
        out[i] = w < 1.0f ? blendChannel(channels_[i].property, fadeFrom_[i], *now[i], w) : *now[i];
    }
}

}  // namespace hp
