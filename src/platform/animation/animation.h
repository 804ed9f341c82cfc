// Clip animation on one object: named clips of key-framed local transforms and active flags of the
// object and its children, with events that call an operation by name on the object. Doors swing with
// it, the throwing hand plays its "Fire" clip with it (the stone leaves at the clip's event).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_fields.h"
#include "platform/animation/channel_binding.h"
#include "platform/animation/clip_player.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

class Animation : public Component {
  public:
    // --- fields a scene sets (read when the component is first used; later changes go through the
    // operations below) ---
    std::vector<AnimationClip> clips;
    std::string clip;               // the default clip: play() and playAutomatically play it
    bool playAutomatically = true;  // play the default clip whenever the component is enabled
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

    static void reflect(ClassBuilder<Animation>& c);

    // Plays the named clip from its start; a clip that is already playing just goes on. Drops the queue.
    // False (with a log line) for an unknown clip.
    bool play(std::string_view name);
    bool play();  // the default clip
    // Plays the clip once the current one has ended (at once when nothing plays).
    bool playQueued(std::string_view name);
    // Blends from what the object shows now into the clip over `fadeLength` seconds.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    void stop();
    void stop(std::string_view name);
    void rewind();  // the playing clip starts over

    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    std::string_view playingClip() const;
    float time() const;  // clip time of the playing clip

    bool setSpeed(std::string_view name, float speed);  // per clip, at run time; negative counts as 0
    float speed(std::string_view name) const;

    void setClips(std::vector<AnimationClip> newClips);
    void addClip(AnimationClip newClip);
    bool hasClip(std::string_view name) const;
    const AnimationClip* getClip(std::string_view name) const;

    // Moves playback on by `dt` seconds, shows the pose and sends the events passed. The animation
    // system calls this in frame slot 5 with the frame time of `updateMode`.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    ClipPlayer& player() const;
    std::string who() const;

    mutable ClipPlayer player_;
    mutable bool loaded_ = false;
    ChannelBinding binding_;
    std::vector<FiredEvent> events_;
    SparsePose pose_;
    SparsePose eventPose_;  // the pose at an event's own time, while it is handled
    std::vector<ChannelValue> current_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace hp
