/*
 * Adds the audio source and listener classes to a registry under their own names.
 */
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"

namespace hp {

void registerAudioTypes(Registry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

}  // namespace hp
