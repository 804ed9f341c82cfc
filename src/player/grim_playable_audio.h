// An object that plays one of its sounds when the player uses it (a radio, a piano).
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class AudioSource;

class Grim_PlayableAudio : public Script {
  public:
    bool isPlaying = false;  // mirrors SourceAudio every frame
    float AudioVolume = 1;
    Ref<AudioSource> SourceAudio;
    std::vector<std::string> Sounds;

    void PlaySound();

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_PlayableAudio>& c);
};

}  // namespace hp
