// A sound emitter on an object: one main clip (play/stop/pause, optionally looping) plus any number of
// overlapping one-shots. Bookkeeping runs in game time so `isPlaying()` is the same with or without
// speakers; the AudioSystem turns it into mixer voices each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

class AudioSystem;

class AudioSource : public Component {
  public:
    // --- settable from scenes ---------------------------------------------------------------------
    std::string clip;     // resource path of the main clip, e.g. "Audio/Snoring"
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; 2 is twice as fast (and an octave up)
    bool loop = false;
    bool playOnAwake = true;    // play `clip` whenever the source becomes enabled
    float spatialBlend = 0.0f;  // 0 flat (2D), 1 placed in the world (3D)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool mute = false;  // silences output; playback and isPlaying() go on
    // Clock: false follows scaled game time (a time scale of 0 freezes the source), true follows
    // unscaled time (menu and pause-panel clicks).
    bool ignoreTimeScale = false;

    static void reflect(ClassBuilder<AudioSource>& c);

    // Starts `clip` from its beginning (cutting the previous main clip; one-shots go on).
    void play();
    // Stops the main clip and every one-shot.
    void stop();
    void pause();
    void unPause();
    // Plays a clip once on top of whatever plays; the source's volume, pitch and placement apply.
    void playOneShot(const std::string& clipPath, float volumeScale = 1.0f);
    void setClip(std::string clipPath);

    // True while the main clip or any one-shot has not reached its end (clip length over pitch, in the
    // source's clock) and the source is not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main clip, and its length (0 when nothing is loaded).
    double playbackTime() const;
    double clipLength() const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

  private:
    friend class AudioSystem;
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        double position = 0;  // seconds into the clip
        float volumeScale = 1.0f;
        std::int64_t startFrame = 0;  // the frame it started in is not counted
        bool inMixer = false;
    };
    AudioSystem* audio() const;
    bool startVoice(AudioSystem& sys, const std::string& path, float volumeScale, Voice& out);
    // A voice yields to a newer one (the voice cap); the system stops it in the mixer.
    void dropVoice(VoiceId id);
    void dropAllVoices();

    bool hasMain_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    bool registered_ = false;
};

}  // namespace hp
