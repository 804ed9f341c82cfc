/*
 * Turns calls on an emitter into voices: the main clip in main_, which counts only while hasMain_
 * is set, and one-shots in oneShots_. Both come from startVoice, which has the AudioSystem load
 * the clip, number the voice and admit it under the voice cap. A voice dropped here must be
 * reported through voiceEnded, except in dropVoice, where the system is the caller and reports it
 * itself.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp {

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("mute", &AudioSource::mute)
        .field("ignoreTimeScale", &AudioSource::ignoreTimeScale)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause)
        .opFn("PlayOneShot", ArgKind::String,
              [](AudioSource& s, const Arg& a) {
                  if (auto* path = std::get_if<std::string>(&a)) s.playOneShot(*path);
              })
        .op("SetClip", &AudioSource::setClip);
}

AudioSystem* AudioSource::audio() const {
    return attached() ? engine().system<AudioSystem>() : nullptr;
}

// The start is recorded before the clip is looked up, so missing and refused sounds are listed
// too. `out` is written only on success.
bool AudioSource::startVoice(AudioSystem& sys, const std::string& path, float volumeScale, Voice& out) {
    sys.recordStart(path, gameObject().name());
    ClipPtr c = sys.clip(path);
    if (!c) return false;  // missing clip: logged once by the cache, plays silently
    const VoiceId id = sys.newVoiceId();
    // Only play() passes main_, so the address tells a main clip from a one-shot; a one-shot never
    // counts as looping.
    const bool isMain = &out == &main_;
    if (!sys.admitVoice(id, this, sys.loudnessOf(*this, volumeScale), isMain && loop)) return false;
    out = Voice{};
    out.id = id;
    out.clip = std::move(c);
    out.volumeScale = volumeScale;
    out.startFrame = engine().time().frameCount;
    if (!registered_) sys.addSource(*this);
    return true;
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || clip.empty()) return;
    AudioSystem* sys = audio();
    if (!sys) return;
    // The old main voice gives up its place under the cap first, so a restart need not push out
    // another voice.
    if (hasMain_) sys->voiceEnded(main_.id);
    hasMain_ = startVoice(*sys, clip, 1.0f, main_);
    paused_ = false;
}

void AudioSource::playOneShot(const std::string& clipPath, float volumeScale) {
    if (!isActiveAndEnabled() || clipPath.empty()) return;
    AudioSystem* sys = audio();
    if (!sys) return;
    // Built outside oneShots_, because admitVoice may make one of this source's own one-shots
    // yield and erase it from that vector.
    Voice v;
    if (startVoice(*sys, clipPath, volumeScale, v)) oneShots_.push_back(std::move(v));
}

void AudioSource::stop() {
    dropAllVoices();
    paused_ = false;
}

void AudioSource::pause() {
    if (hasMain_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::setClip(std::string clipPath) {
    if (clipPath != clip && hasMain_) {
        if (AudioSystem* sys = audio()) sys->voiceEnded(main_.id);
        hasMain_ = false;
    }
    clip = std::move(clipPath);
}

bool AudioSource::isPlaying() const {
    return !paused_ && (hasMain_ || !oneShots_.empty());
}

double AudioSource::playbackTime() const {
    return hasMain_ ? main_.position : 0.0;
}

double AudioSource::clipLength() const {
    if (hasMain_) return main_.clip->lengthSeconds;
    return 0.0;
}

void AudioSource::dropVoice(VoiceId id) {
    if (hasMain_ && main_.id == id)
        hasMain_ = false;
    else
        std::erase_if(oneShots_, [id](const Voice& v) { return v.id == id; });
}

// An unregistered source just forgets its voices: the AudioSystem destructor clears registered_,
// and nothing may call the system after that.
void AudioSource::dropAllVoices() {
    AudioSystem* sys = registered_ ? audio() : nullptr;
    if (sys) {
        if (hasMain_) sys->voiceEnded(main_.id);
        for (auto& v : oneShots_) sys->voiceEnded(v.id);
    }
    hasMain_ = false;
    oneShots_.clear();
}

void AudioSource::onEnable() {
    if (AudioSystem* sys = audio(); sys && !registered_) sys->addSource(*this);
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // Must come before removeSource, which clears registered_; after that the ended voices would
    // no longer be reported.
    dropAllVoices();
    paused_ = false;
    if (registered_)
        if (AudioSystem* sys = audio()) sys->removeSource(*this);
}

void AudioSource::onRemove() {
    onDisable();
}

}  // namespace hp
