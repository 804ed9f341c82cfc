/*
 * Adds the listener to the engine's AudioSystem while it is enabled and takes it out again, doing
 * nothing without a system.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace hp {

void AudioListener::onEnable() {
    if (AudioSystem* sys = engine().system<AudioSystem>()) sys->addListener(*this);
}

void AudioListener::onDisable() {
    if (!registered_) return;
    if (AudioSystem* sys = engine().system<AudioSystem>()) sys->removeListener(*this);
}

}  // namespace hp
