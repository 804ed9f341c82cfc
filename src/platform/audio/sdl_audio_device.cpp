/*
 * Opens the SDL output and connects SDL's audio thread to the mixer. The callback and withMixer()
 * take the same mutex, so edits and rendering never overlap. The backend is built before the
 * device opens, because SDL is given its address, and playback is unpaused last.
 */
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace hp {

struct SdlAudioDevice::Backend {
    explicit Backend(int rate) : mixer(rate) {}
    SDL_AudioDeviceID device = 0;
    std::string driver;
    std::mutex lock;
    Mixer mixer;
    std::atomic<std::uint64_t> callbacks{0};

    static void callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Backend*>(user);
        // The length is in bytes and a stereo frame is two floats, so 8192 bytes make 1024 frames.
        const int frames = len / static_cast<int>(2 * sizeof(float));
        {
            std::lock_guard guard(self->lock);
            self->mixer.render(reinterpret_cast<float*>(stream), frames);
        }
        // Relaxed order is enough because the counter publishes no other data.
        self->callbacks.fetch_add(1, std::memory_order_relaxed);
    }
};

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (backend_ && backend_->device != 0) {
        // Must happen in this body, before the backend and the mixer used by the callback are
        // destroyed.
        SDL_CloseAudioDevice(backend_->device);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::string SdlAudioDevice::name() const {
    return "sdl:" + backend_->driver;
}
int SdlAudioDevice::sampleRate() const {
    return backend_->mixer.sampleRate();
}

// The edit runs with the lock held, so slow work in it holds up the audio callback, and it must
// not call withMixer() again because the mutex is not recursive.
void SdlAudioDevice::withMixer(const std::function<void(Mixer&)>& edit) {
    std::lock_guard guard(backend_->lock);
    edit(backend_->mixer);
}

std::uint64_t SdlAudioDevice::callbackCount() const {
    return backend_->callbacks.load(std::memory_order_relaxed);
}

std::unique_ptr<AudioDevice> openAudioDevice(const AudioLog& log, int preferredRate) {
    auto fallBack = [&](const std::string& why) -> std::unique_ptr<AudioDevice> {
        if (log) log("Audio: no output device (" + why + "); sounds are tracked but not heard");
        return std::make_unique<NullAudioDevice>(preferredRate);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fallBack(SDL_GetError());

    SDL_AudioSpec want{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Backend::callback;
    SDL_AudioSpec have{};

    // The mixer rate must be known before the callback runs, so open with the preferred rate first and
    // let SDL convert anything else.
    auto backend = std::make_unique<SdlAudioDevice::Backend>(preferredRate);
    want.userdata = backend.get();
    // The null name selects the default device, and the final 0 allows no format changes, so the
    // callback can count on stereo floats.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // Copied first, since the message lives in SDL's own storage and later SDL calls may
        // overwrite it.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fallBack(why);
    }
    backend->device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver = driver ? driver : "unknown";
    SDL_PauseAudioDevice(id, 0);
    // Moving the pointer leaves the backend at the same address, so the callback's user data stays
    // valid.
    return std::make_unique<SdlAudioDevice>(std::move(backend));
}

}  // namespace hp
