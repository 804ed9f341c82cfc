/*
 * Keeps the game-time account of playing voices and mirrors it in the device's mixer, the two tied
 * by voice id. A new voice passes admitVoice, which enters it in live_ and may make another yield;
 * its owner, a source or placed_, then holds its position. Each advance first sends starts, gains
 * and pauses to the mixer through syncMixer, then moves positions on in advanceBookkeeping. A
 * voice that ends goes through voiceEnded, which frees its place in live_ and queues its id for
 * the mixer to stop. live_ and liveIndex_ must change together.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/spatial.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp {

AudioSystem::AudioSystem(std::filesystem::path assetsRoot, std::unique_ptr<AudioDevice> device)
    : assetsRoot_(std::move(assetsRoot)), device_(std::move(device)) {
    // device_ is used without a null check from here on, so it must point at something.
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

AudioSystem::~AudioSystem() {
    // Sources still registered (an engine torn down without disabling them) must not call back.
    for (auto* s : sources_) s->registered_ = false;
    for (auto* l : listeners_) l->registered_ = false;
    device_->withMixer([](Mixer& m) { m.stopAll(); });
}

ClipCache& AudioSystem::clips() {
    if (!clips_)
        clips_ = std::make_unique<ClipCache>(assetsRoot_, device_->sampleRate(),
                                             [this](const std::string& line) { engine().log().warn(line); });
    return *clips_;
}

ClipPtr AudioSystem::clip(const std::string& resourcePath) {
    return clips().get(resourcePath);
}

void AudioSystem::recordStart(const std::string& clip, std::string source) {
    started_.push_back({clip, engine().time().unscaledTime, std::move(source)});
}

void AudioSystem::addSource(AudioSource& s) {
    // A second entry in sources_ would move the source's voices on twice per frame.
    if (s.registered_) return;
    sources_.push_back(&s);
    s.registered_ = true;
}

void AudioSystem::removeSource(AudioSource& s) {
    std::erase(sources_, &s);
    s.registered_ = false;
}

void AudioSystem::addListener(AudioListener& l) {
    // The order goes up even for a listener already in the list, so adding it again makes it the
    // one that hears without a second entry.
    l.enabledOrder_ = ++listenerCounter_;
    if (!l.registered_) listeners_.push_back(&l);
    l.registered_ = true;
}

void AudioSystem::removeListener(AudioListener& l) {
    std::erase(listeners_, &l);
    l.registered_ = false;
}

AudioListener* AudioSystem::activeListener() const {
    AudioListener* best = nullptr;
    for (auto* l : listeners_)
        if (l->isActiveAndEnabled() && (!best || l->enabledOrder_ > best->enabledOrder_)) best = l;
    return best;
}

void AudioSystem::playClipAt(const std::string& resourcePath, Vec3 position, float volume) {
    recordStart(resourcePath, "");
    ClipPtr c = clip(resourcePath);
    if (!c) return;
    const VoiceId id = newVoiceId();
    ListenerPose ears;
    if (const AudioListener* l = activeListener()) {
        ears.position = l->transform().position();
        ears.right = l->transform().right();
    }
    // Same blend and distances as syncMixer uses for placed voices, so the cap weighs the gain
    // that will be heard, before the music, effects and master volumes.
    const StereoGains g = spatialGains(std::clamp(volume, 0.0f, 1.0f), 1.0f, position, ears, 1.0f, 500.0f);
    if (!admitVoice(id, nullptr, std::max(g.left, g.right), false)) return;
    PlacedVoice v;
    v.id = id;
    v.clip = std::move(c);
    v.position = position;
    v.volume = volume;
    v.startFrame = engine().time().frameCount;
    placed_.push_back(std::move(v));
}

std::size_t AudioSystem::playingVoiceCount() const {
    std::size_t n = placed_.size();
    for (const auto* s : sources_) n += (s->hasMain_ ? 1u : 0u) + s->oneShots_.size();
    return n;
}

float AudioSystem::loudnessOf(const AudioSource& s, float volumeScale) const {
    const AudioListener* listener = activeListener();
    if (!listener) return 0.0f;
    ListenerPose ears;
    ears.position = listener->transform().position();
    ears.right = listener->transform().right();
    const float vol = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    const StereoGains g =
        spatialGains(vol, s.spatialBlend, s.transform().position(), ears, s.minDistance, s.maxDistance);
    return std::max(g.left, g.right);
}

// The id must be new, since it becomes a key in liveIndex_. On false nothing has changed, and the
// caller must not keep the voice.
bool AudioSystem::admitVoice(VoiceId id, AudioSource* source, float loudness, bool loops) {
    if (live_.size() >= kMaxVoices) {
        // Which voice yields: one that does not loop, then the quietest, then the oldest (smallest id).
        auto yieldsBefore = [](const LiveVoice& a, const LiveVoice& b) {
            if (a.loops != b.loops) return !a.loops;
            if (a.loudness != b.loudness) return a.loudness < b.loudness;
            return a.id < b.id;
        };
        const LiveVoice candidate{id, source, loudness, loops};
        const LiveVoice* weakest = &live_.front();
        for (const LiveVoice& v : live_)
            if (yieldsBefore(v, *weakest)) weakest = &v;
        // Ids only grow, so at equal loudness the newcomer stays and the older voice yields. If
        // all live voices loop, a newcomer that does not loop is refused however loud it is.
        if (yieldsBefore(candidate, *weakest)) return false;
        yieldVoice(*weakest);
    }
    // The size is read before the push, so it is the slot the voice is about to take.
    liveIndex_[id] = live_.size();
    live_.push_back({id, source, loudness, loops});
    return true;
}

void AudioSystem::yieldVoice(const LiveVoice& voice) {
    const LiveVoice v = voice;  // `voice` lives in live_, which forgetLive changes
    if (v.source)
        v.source->dropVoice(v.id);
    else
        std::erase_if(placed_, [&](const PlacedVoice& p) { return p.id == v.id; });
    voiceEnded(v.id);
}

// Removes in constant time by moving the last voice into the gap: with ids 5, 7, 9 in slots 0 to
// 2, forgetting 5 puts 9 in slot 0 and points its index there. An unknown id changes nothing.
void AudioSystem::forgetLive(VoiceId id) {
    auto it = liveIndex_.find(id);
    if (it == liveIndex_.end()) return;
    const std::size_t slot = it->second;
    liveIndex_.erase(it);
    // For the last slot the move must be skipped, or the index line would put the id just erased
    // back into liveIndex_.
    if (slot + 1 != live_.size()) {
        live_[slot] = live_.back();
        liveIndex_[live_[slot].id] = slot;
    }
    live_.pop_back();
}

// The queued id may belong to a voice that never reached the mixer, such as one started and
// stopped between two advances.
void AudioSystem::voiceEnded(VoiceId id) {
    forgetLive(id);
    endedVoices_.push_back(id);
}

void AudioSystem::beforeSceneUnload() {
    // Placed clips belong to no object, so no onDisable would end them.
    for (auto& v : placed_) voiceEnded(v.id);
    placed_.clear();
}

void AudioSystem::advance(float dt) {
    if (!adopted_) {
        adopted_ = true;
        engine().visitObjects(
            [this](GameObject& obj) {
                for (auto* l : obj.getComponents<AudioListener>())
                    if (l->isActiveAndEnabled() && !l->registered_) addListener(*l);
            },
            false);
    }
    // Voices reach the mixer before this frame's time is counted, so a clip shorter than a frame is still
    // heard; one that ends in the same advance that started it is cut at the next one.
    syncMixer();
    advanceBookkeeping(dt, engine().time().unscaledDeltaTime);
    device_->withMixer([this](Mixer& m) {
        std::erase_if(endedVoices_, [&](VoiceId id) {
            // Keeps the id queued for the next syncMixer. A 0.01 s clip started after the advance
            // of frame 10 enters the mixer in frame 11 and, with a step of 0.016 s, also runs out
            // there; it is stopped in frame 12.
            if (justStarted_.count(id) != 0) return false;
            m.stop(id);
            return true;
        });
    });
    justStarted_.clear();
}

namespace {

// Moves a voice on by `seconds` of its clock; false once a non-looping voice has reached its end.
bool moveOn(double& position, double seconds, float pitch, double length, bool loop) {
    // A negative pitch counts as 0, so the voice stands still. With length 2, position 1.9 and 0.2
    // s at pitch 1, the sum is 2.1: a loop goes on from 0.1, a single play ends.
    position += seconds * std::max(0.0f, pitch);
    // The small margin lets a sum that rounding leaves just short of the length count as the end.
    if (position < length - 1e-9) return true;
    // A loop of no length ends too, since fmod by zero gives no usable position.
    if (!loop || length <= 0) return false;
    position = std::fmod(position, length);
    return true;
}

}  // namespace

void AudioSystem::advanceBookkeeping(float scaledDt, float unscaledDt) {
    // A voice started during this frame (before this advance) does not count the frame's time.
    const std::int64_t frame = engine().time().frameCount;
    for (auto* s : sources_) {
        const double step = s->ignoreTimeScale ? unscaledDt : scaledDt;
        const bool running = !s->paused_;
        if (s->hasMain_) {
            auto& v = s->main_;
            if (v.startFrame != frame && running &&
                !moveOn(v.position, step, s->pitch, v.clip->lengthSeconds, s->loop)) {
                voiceEnded(v.id);
                s->hasMain_ = false;
            }
        }
        // The test does the work: moveOn is reached only for a running voice from an earlier
        // frame, so the others keep their position. voiceEnded leaves oneShots_ alone and can be
        // called in here; yieldVoice would change the vector being walked.
        std::erase_if(s->oneShots_, [&](AudioSource::Voice& v) {
            if (v.startFrame == frame || !running ||
                moveOn(v.position, step, s->pitch, v.clip->lengthSeconds, false))
                return false;
            voiceEnded(v.id);
            return true;
        });
    }
    std::erase_if(placed_, [&](PlacedVoice& v) {
        if (v.startFrame == frame || moveOn(v.elapsed, scaledDt, 1.0f, v.clip->lengthSeconds, false))
            return false;
        voiceEnded(v.id);
        return true;
    });
}

bool AudioSystem::isMusic(const std::string& clipName) {
    // The match is case-sensitive and covers the whole name, folders included.
    return clipName.find("Music") != std::string::npos;
}

std::vector<PlayingSound> AudioSystem::playingSounds() const {
    std::vector<PlayingSound> out;
    for (const AudioSource* s : sources_) {
        if (s->paused_) continue;
        // A blend of exactly 0.5 still counts as flat.
        const bool placed = s->spatialBlend > 0.5f;
        if (s->hasMain_ && s->main_.clip)
            out.push_back({s->clip, s->gameObject().name(), s->transform().position(), placed});
        for (auto& v : s->oneShots_)
            if (v.clip)
                out.push_back({v.clip->name, s->gameObject().name(), s->transform().position(), placed});
    }
    for (auto& v : placed_)
        if (v.clip) out.push_back({v.clip->name, "", v.position, true});
    return out;
}

void AudioSystem::syncMixer() {
    auto groupVolume = [this](const ClipPtr& clip) {
        const float v = clip && isMusic(clip->name) ? musicVolume_ : effectsVolume_;
        return std::clamp(v, 0.0f, 1.0f);
    };
    const AudioListener* listener = activeListener();
    ListenerPose ears;
    if (listener) {
        ears.position = listener->transform().position();
        ears.right = listener->transform().right();
    }
    const bool frozen = engine().time().timeScale <= 0.0f;
    // Without a listener the master gain is 0, so the default pose left in `ears` is not heard.
    const float master = listener ? masterVolume_ : 0.0f;

    device_->withMixer([&](Mixer& m) {
        m.setMasterGain(master);
        // Old voices stop before new ones start, so a restarted main clip never sounds twice.
        // Voices that run out later in this advance are queued afresh by advanceBookkeeping.
        for (VoiceId id : endedVoices_) m.stop(id);
        endedVoices_.clear();

        auto apply = [&m, this](auto& voice, const VoiceSettings& settings) {
            if (!voice.inMixer) {
                const double startFrame = voice.position * voice.clip->sampleRate;
                m.start(voice.id, voice.clip, settings, startFrame);
                voice.inMixer = true;
                // Shields the voice from the second mixer pass in advance.
                justStarted_.insert(voice.id);
            } else {
                m.update(voice.id, settings);
            }
        };

        for (auto* s : sources_) {
            if (!s->hasMain_ && s->oneShots_.empty()) continue;
            const float vol = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
            const StereoGains g = spatialGains(vol, s->spatialBlend, s->transform().position(), ears,
                                               s->minDistance, s->maxDistance);
            // One settings object serves all voices of the source: pitch and pause are shared,
            // while gains and loop are set again before each use.
            VoiceSettings settings;
            settings.pitch = std::max(0.0f, s->pitch);
            settings.paused = s->paused_ || (frozen && !s->ignoreTimeScale);
            if (s->hasMain_) {
                const float group = groupVolume(s->main_.clip);
                settings.gainLeft = g.left * group;
                settings.gainRight = g.right * group;
                settings.loop = s->loop;
                apply(s->main_, settings);
            }
            // Without this reset, one-shots would take over the main clip's loop.
            settings.loop = false;
            for (auto& v : s->oneShots_) {
                // The source's volume is already in `g`; a scale of 0.5 with an effects volume of
                // 0.5 makes k 0.25.
                const float k = std::max(0.0f, v.volumeScale) * groupVolume(v.clip);
                settings.gainLeft = g.left * k;
                settings.gainRight = g.right * k;
                apply(v, settings);
            }
        }
        for (auto& v : placed_) {
            const StereoGains g =
                spatialGains(std::clamp(v.volume, 0.0f, 1.0f), 1.0f, v.position, ears, 1.0f, 500.0f);
            VoiceSettings settings;
            settings.gainLeft = g.left * groupVolume(v.clip);
            settings.gainRight = g.right * groupVolume(v.clip);
            settings.paused = frozen;
            // `apply` does not fit here: it reads `position` as seconds, which in a placed voice
            // is the point in the world, with the time in `elapsed`.
            if (!v.inMixer) {
                m.start(v.id, v.clip, settings, v.elapsed * v.clip->sampleRate);
                v.inMixer = true;
                justStarted_.insert(v.id);
            } else {
                m.update(v.id, settings);
            }
        }
        m.collectFinished();
    });
}

void playClipAt(Engine& engine, const std::string& resourcePath, Vec3 position, float volume) {
    if (AudioSystem* sys = engine.system<AudioSystem>()) sys->playClipAt(resourcePath, position, volume);
}

}  // namespace hp
