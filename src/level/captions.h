// Captions for the sounds that matter to play, while the player has them on: a line at the bottom of
// the screen ("[Snoring]", "[Footsteps, left]") for as long as the sound plays. Footsteps count only
// for threats within `footstepRange` metres, and say from which side they come. A caption stays
// `holdSeconds` (real time) after its sound ends, so a run of footsteps reads as one steady line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

struct PlayingSound;

class Captions : public Script {
  public:
    Ref<GameObject> line;  // a UiText at the bottom of the HUD, shown only with a caption on it
    float footstepRange = 15;
    float holdSeconds = 0.5f;

    void onUpdate() override;
    static void reflect(ClassBuilder<Captions>& c);

  private:
    struct Shown {
        std::string caption;
        double lastHeard = 0;
    };
    std::vector<Shown> shown_;
};

// Where the listener is and which way it faces, for the side of a sound.
struct CaptionEars {
    Vec3 position;
    Vec3 right{1, 0, 0};
    Vec3 forward{0, 0, 1};
};

// The caption of one playing sound, or nothing for sounds without one (or footsteps too far away).
std::optional<std::string> captionFor(const PlayingSound& sound, const CaptionEars& ears,
                                      float footstepRange);
// The line for everything playing: each caption once, in the order first heard.
std::string captionLine(const std::vector<PlayingSound>& sounds, const CaptionEars& ears,
                        float footstepRange);

}  // namespace hp
