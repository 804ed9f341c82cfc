/*
 * Plays named clips on one object by joining a ClipPlayer, which keeps the playback state, a
 * ChannelBinding, which reads and writes the object's channels, and the sending of clip events.
 * The scene's clips are handed to the player on first use. While enabled, the component is listed
 * with the AnimationSystem, whose frame walk calls advance() to move playback on, write the pose
 * and send the events passed. The binding is made when first needed and dropped whenever the clips
 * change.
 */
#include "platform/animation/animation.h"

#include "platform/animation/animation_system.h"
#include "platform/animation/event_dispatch.h"
#include "platform/core/engine.h"

namespace hp {

void Animation::reflect(ClassBuilder<Animation>& c) {
    c.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("updateMode", &Animation::updateMode)
        .opFn("Play", ArgKind::String,
              [](Animation& a, const Arg& arg) {
                  if (auto* s = std::get_if<std::string>(&arg)) a.play(*s);
              })
        .opFn("PlayQueued", ArgKind::String,
              [](Animation& a, const Arg& arg) {
                  if (auto* s = std::get_if<std::string>(&arg)) a.playQueued(*s);
              })
        .opFn("CrossFade", ArgKind::String,
              [](Animation& a, const Arg& arg) {
                  if (auto* s = std::get_if<std::string>(&arg)) a.crossFade(*s);
              })
        .opFn("Stop", ArgKind::None, [](Animation& a, const Arg&) { a.stop(); });
    // Shown to the runner's watch and reports, never set by a scene.
    addShownField(c.info(), "playing", [](const Component& comp) -> Json {
        std::string_view name = static_cast<const Animation&>(comp).playingClip();
        return name.empty() ? Json(nullptr) : Json(std::string(name));
    });
}

// Loads lazily, since even a const query such as isPlaying() may come first; hence the mutable
// members. An edit made to the clips field after that is not noticed here, so changes go through
// setClips() or addClip().
ClipPlayer& Animation::player() const {
    if (!loaded_) {
        loaded_ = true;
        player_.setClips(clips);
    }
    return player_;
}

std::string Animation::who() const {
    return attached() ? "Animation on '" + gameObject().name() + "'" : std::string("Animation");
}

bool Animation::play(std::string_view name) {
    if (player().play(name)) return true;
    // insert().second is true only for a new name, so each missing clip is logged once.
    // playQueued() uses the same set and stays quiet about a name already logged here.
    if (attached() && warned_.insert(std::string(name)).second) {
        engine().log().warn(who() + ": no clip '" + std::string(name) + "'");
    }
    return false;
}

bool Animation::play() {
    if (clip.empty()) return false;
    return play(clip);
}

bool Animation::playQueued(std::string_view name) {
    if (player().playQueued(name)) return true;
    if (attached() && warned_.insert(std::string(name)).second) {
        engine().log().warn(who() + ": no clip '" + std::string(name) + "'");
    }
    return false;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
    ClipPlayer& p = player();
    // An unknown clip goes to play(), which logs it once and returns false.
    if (!p.clip(name)) return play(name);
    if (attached() && !binding_.bound()) binding_.bind(gameObject(), p.channels(), engine().log(), who());
    // The blend starts from what the object shows now, read back from its channels, not from the
    // player's last pose.
    binding_.read(p.channels(), current_);
    return p.crossFade(name, fadeLength, current_);
}

void Animation::stop() {
    player().stop();
}
void Animation::stop(std::string_view name) {
    player().stop(name);
}
void Animation::rewind() {
    player().setTime(0);
}
bool Animation::isPlaying() const {
    return player().isPlaying();
}
bool Animation::isPlaying(std::string_view name) const {
    return player().isPlaying(name);
}
std::string_view Animation::playingClip() const {
    return player().playingClip();
}
float Animation::time() const {
    return player().time();
}
bool Animation::setSpeed(std::string_view name, float speed) {
    return player().setSpeed(name, speed);
}
float Animation::speed(std::string_view name) const {
    return player().speed(name);
}
bool Animation::hasClip(std::string_view name) const {
    return player().clip(name) != nullptr;
}
const AnimationClip* Animation::getClip(std::string_view name) const {
    return player().clip(name);
}

void Animation::setClips(std::vector<AnimationClip> newClips) {
    clips = newClips;
    loaded_ = true;
    player_.setClips(std::move(newClips));
    // The binding belongs to the old channels; the next advance() or crossFade() binds again.
    binding_.unbind();
}

void Animation::addClip(AnimationClip newClip) {
    // The scene's clips must be loaded before the new one joins them. With loaded_ still false,
    // the next player() call would run setClips() over what addClip() did.
    player();
    clips.push_back(newClip);
    player_.addClip(std::move(newClip));
    binding_.unbind();
}

void Animation::advance(float dt) {
    ClipPlayer& p = player();
    if (!p.isPlaying()) return;
    if (!binding_.bound()) binding_.bind(gameObject(), p.channels(), engine().log(), who());
    events_.clear();
    p.advance(dt, events_);
    p.evaluate(pose_);
    if (events_.empty()) {
        binding_.write(p.channels(), pose_);
        return;
    }
    // An event is handled with the object posed as at the event's own time, not at the end of the frame,
    // so what it reads (where a hand is when it lets go) is the same at every frame rate. The frame's pose
    // is shown once the events are done.
    std::uint64_t generation = p.generation();
    for (const FiredEvent& e : events_) {
        // An event that starts or stops a clip, or switches the object off, ends this step's events.
        if (p.generation() != generation || !isActiveAndEnabled()) break;
        // At speed 1, a frame from clip time 0.45 to 0.55 that passes an event at 0.52 shows the
        // pose of 0.52 during the call and that of 0.55 afterwards.
        if (p.evaluateClipAt(e.clip, e.time, eventPose_)) binding_.write(p.channels(), eventPose_);
        sendAnimationEvent(gameObject(), e, who(), warned_);
    }
    binding_.write(p.channels(), pose_);
}

void Animation::onEnable() {
    if (auto* system = engine().system<AnimationSystem>()) system->add(*this);
    if (playAutomatically && !clip.empty() && !isPlaying()) play();
}

// Only the frame calls end here. The player keeps its clip and time, so playback goes on from
// there once enabled again, and onEnable() does not start the default clip over it.
void Animation::onDisable() {
    if (auto* system = engine().system<AnimationSystem>()) system->remove(*this);
}

}  // namespace hp
