// Audio output through SDL2: SDL's audio thread pulls mixed stereo floats from the mixer.
// SDL_AUDIODRIVER=dummy runs the callback without sound hardware.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace hp {

class SdlAudioDevice final : public AudioDevice {
  public:
    // Use openAudioDevice(); this constructor is for a device that already opened.
    struct Backend;
    explicit SdlAudioDevice(std::unique_ptr<Backend> backend);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string name() const override;
    int sampleRate() const override;
    bool producesOutput() const override { return true; }
    void withMixer(const std::function<void(Mixer&)>& edit) override;

    // Number of times SDL has asked for samples; lets checks see the output thread running.
    std::uint64_t callbackCount() const;

  private:
    std::unique_ptr<Backend> backend_;
};

// Opens the default SDL output at (about) `preferredRate`. If SDL has no audio driver or no device, logs
// one line and returns a NullAudioDevice instead, so the game runs on in silence.
std::unique_ptr<AudioDevice> openAudioDevice(const AudioLog& log, int preferredRate = 44100);

}  // namespace hp
