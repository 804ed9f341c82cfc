// Where mixed sound goes. The null device keeps a mixer that nobody listens to, so the game's audio
// bookkeeping is the same with and without speakers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace hp {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual std::string name() const = 0;
    virtual int sampleRate() const = 0;
    virtual bool producesOutput() const = 0;
    // Runs `edit` with exclusive use of the mixer (the output thread waits meanwhile). Keep it short.
    virtual void withMixer(const std::function<void(Mixer&)>& edit) = 0;
};

class NullAudioDevice final : public AudioDevice {
  public:
    explicit NullAudioDevice(int sampleRate = 44100) : mixer_(sampleRate) {}
    std::string name() const override { return "null"; }
    int sampleRate() const override { return mixer_.sampleRate(); }
    bool producesOutput() const override { return false; }
    void withMixer(const std::function<void(Mixer&)>& edit) override { edit(mixer_); }

  private:
    Mixer mixer_;
};

}  // namespace hp
