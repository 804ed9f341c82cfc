// A headless engine with the audio system on a null device, and clips written into a temp assets folder.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "wav_bytes.h"

namespace hp::testing {

inline constexpr int kRate = 1000;  // mixer and clip rate: no resampling, easy sample arithmetic
inline constexpr float kDt = 1.0f / 60.0f;

struct AudioWorld {
    TempDir assets;
    Engine engine;
    AudioSystem* audio = nullptr;

    AudioWorld() {
        // "Audio/OneSecond": 1000 frames of 0.5; "Audio/Ramp": 0.0, 0.1, ... 0.9 (10 ms).
        writeFile(assets.path() / "Audio/OneSecond.wav", constantClip(kRate, kRate, 16384));
        std::vector<int> ramp;
        for (int i = 0; i < 10; ++i) ramp.push_back(i * 3277);
        writeFile(assets.path() / "Audio/Ramp.wav", wavFile(1, kRate, 16, pcm16(ramp)));
        registerAudioTypes(engine.registry());
        audio = &engine.addSystem(
            std::make_unique<AudioSystem>(assets.path(), std::make_unique<NullAudioDevice>(kRate)));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }

    AudioSource& source(const char* name = "Speaker", Vec3 at = {}) {
        GameObject& obj = engine.createObject(name);
        obj.transform().setPosition(at);
        return obj.addComponent<AudioSource>();
    }

    AudioListener& listener(const char* name = "Ears", Vec3 at = {}) {
        GameObject& obj = engine.createObject(name);
        obj.transform().setPosition(at);
        return obj.addComponent<AudioListener>();
    }

    // Renders `n` frames of mixer output (interleaved stereo).
    std::vector<float> render(int n) {
        std::vector<float> out(static_cast<std::size_t>(n) * 2);
        audio->device().withMixer([&](Mixer& m) { m.render(out.data(), n); });
        return out;
    }
    std::size_t mixerVoices() {
        std::size_t n = 0;
        audio->device().withMixer([&](Mixer& m) { n = m.voiceCount(); });
        return n;
    }
};

}  // namespace hp::testing
