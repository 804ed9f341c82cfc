// Converts a clip to another sample rate so the mixer can step through it at the output rate.
#pragma once

#include "platform/audio/audio_clip.h"

namespace hp {

// Linear interpolation; the clip keeps its length in seconds. Returns the input when rates match.
std::shared_ptr<AudioClip> resampleClip(std::shared_ptr<AudioClip> clip, int targetRate);

}  // namespace hp
