/*
 * Plays one randomly drawn clip through SourceAudio when PlaySound is called, and copies the
 * source's playing state into isPlaying every frame, for the raycast manager to test before it
 * asks for a sound.
 */
#include "player/grim_playable_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace hp {

void Grim_PlayableAudio::PlaySound() {
    AudioSource* source = SourceAudio.get();
    // An empty list stops here, before a draw that would have no clip to pick.
    if (!source || Sounds.empty()) return;
    const int i = engine().random().range(0, static_cast<int>(Sounds.size()));
    source->setClip(Sounds[static_cast<size_t>(i)]);
    source->volume = AudioVolume;
    source->play();
}

void Grim_PlayableAudio::onUpdate() {
    AudioSource* source = SourceAudio.get();
    isPlaying = source && source->isPlaying();
}

void Grim_PlayableAudio::reflect(ClassBuilder<Grim_PlayableAudio>& c) {
    c.field("isPlaying", &Grim_PlayableAudio::isPlaying)
        .field("AudioVolume", &Grim_PlayableAudio::AudioVolume)
        .field("SourceAudio", &Grim_PlayableAudio::SourceAudio)
        .field("Sounds", &Grim_PlayableAudio::Sounds)
        .op("PlaySound", &Grim_PlayableAudio::PlaySound);
}

}  // namespace hp
