// The audio module of the engine: loads clips, keeps every source's playback in game time, places
// sounds relative to the listener and hands the result to the output device each frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/core/math.h"
#include "platform/core/system.h"

namespace hp {

class AudioSource;
class AudioListener;
class Engine;
class Registry;

// One sound the game started, for the runner's report.
struct StartedSound {
    std::string clip;    // resource path as asked for (also when the file is missing)
    double at = 0;       // unscaled seconds since start
    std::string source;  // name of the object that played it ("" for playClipAt)
};

// A sound that is playing now (game-time bookkeeping), for captions and checks.
struct PlayingSound {
    std::string clip;     // resource path ("Audio/Snoring")
    std::string source;   // name of the object that plays it ("" for playClipAt)
    Vec3 position;        // where it sounds from
    bool placed = false;  // spatial (a 3D source or playClipAt) rather than flat
};

class AudioSystem final : public System {
  public:
    // At most this many voices play at once (main clips, one-shots and placed clips together). A voice
    // started beyond it makes one voice yield: a voice that does not loop before one that does (music and
    // other steady sounds stay), then the quietest (its gain at the listener when it started), then the
    // oldest. The voice that yields stops as if it had ended; a new voice that is the quietest of all
    // yields itself and never starts.
    static constexpr std::size_t kMaxVoices = 64;

    // `assetsRoot` is the folder that holds Audio/; without a device, sound goes nowhere (NullAudioDevice).
    explicit AudioSystem(std::filesystem::path assetsRoot, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;

    void advance(float dt) override;
    int advanceOrder() const override { return 100; }  // after animation, so this frame's sounds go out
    void beforeSceneUnload() override;

    // The clip for a resource path, or nullptr (missing or unreadable; logged once per path).
    ClipPtr clip(const std::string& resourcePath);
    ClipCache& clips();
    AudioDevice& device() { return *device_; }

    const std::vector<StartedSound>& startedSounds() const { return started_; }
    // The listener that hears, or nullptr.
    AudioListener* activeListener() const;
    // A one-shot placed in the world (full 3D), not tied to any object; follows scaled time.
    void playClipAt(const std::string& resourcePath, Vec3 position, float volume = 1.0f);
    // Voices in game-time bookkeeping (main clips, one-shots and placed clips still playing).
    std::size_t playingVoiceCount() const;
    void setMasterVolume(float v) { masterVolume_ = v; }
    float masterVolume() const { return masterVolume_; }
    // The player's music and effects volumes (0..1) on top of the master volume. Music is every clip
    // whose name holds "Music" ("Audio/MenuMusic", "Audio/ChaseMusic"); the rest are effects.
    void setMusicVolume(float v) { musicVolume_ = v; }
    void setEffectsVolume(float v) { effectsVolume_ = v; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    static bool isMusic(const std::string& clipName);
    // Every sound playing now, main clips and one-shots of the enabled sources and the placed clips.
    std::vector<PlayingSound> playingSounds() const;

    // --- for AudioSource and AudioListener -------------------------------------------------------------
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    VoiceId newVoiceId() { return ++lastVoiceId_; }
    // A voice of `source` (nullptr for playClipAt) is about to start; false when it yields at once.
    bool admitVoice(VoiceId id, AudioSource* source, float loudness, bool loops);
    // The loudness admitVoice weighs: the larger ear's gain at the listener that hears now.
    float loudnessOf(const AudioSource& source, float volumeScale) const;
    void voiceEnded(VoiceId id);
    void recordStart(const std::string& clip, std::string source);

  private:
    struct PlacedVoice {
        VoiceId id = 0;
        ClipPtr clip;
        Vec3 position;
        float volume = 1.0f;
        double elapsed = 0;  // seconds into the clip
        std::int64_t startFrame = 0;
        bool inMixer = false;
    };
    // A voice that plays, for the cap: who owns it and how it weighs against the others.
    struct LiveVoice {
        VoiceId id = 0;
        AudioSource* source = nullptr;  // nullptr: a placed voice
        float loudness = 0;
        bool loops = false;
    };
    void advanceBookkeeping(float scaledDt, float unscaledDt);
    void syncMixer();
    void forgetLive(VoiceId id);
    void yieldVoice(const LiveVoice& voice);

    std::filesystem::path assetsRoot_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<ClipCache> clips_;
    std::vector<AudioSource*> sources_;      // enabled sources; each removes itself on disable
    std::vector<AudioListener*> listeners_;  // enabled listeners
    std::vector<PlacedVoice> placed_;
    std::vector<VoiceId> endedVoices_;                    // to stop in the mixer
    std::unordered_set<VoiceId> justStarted_;             // entered the mixer in this advance
    std::vector<LiveVoice> live_;                         // every voice that plays, at most kMaxVoices
    std::unordered_map<VoiceId, std::size_t> liveIndex_;  // id -> place in live_
    std::vector<StartedSound> started_;
    VoiceId lastVoiceId_ = 0;
    std::uint64_t listenerCounter_ = 0;
    float masterVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool adopted_ = false;  // listeners enabled before the system was added have been picked up
};

// Plays a clip once at a point in the world through the engine's AudioSystem (nothing without one).
void playClipAt(Engine& engine, const std::string& resourcePath, Vec3 position, float volume = 1.0f);

// Registers AudioSource and AudioListener for scenes and calls by name.
void registerAudioTypes(Registry& registry);

}  // namespace hp
