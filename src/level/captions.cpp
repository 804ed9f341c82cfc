/*
 * Turns the sounds playing now into caption text. Each frame the script asks the audio system for
 * them, has captionFor match each clip name against known parts, and records when each caption was
 * last heard. Entries not heard for longer than the hold time are dropped and the rest are joined
 * into one line. captionLine builds the same text from a given list of sounds, without the hold.
 */
#include "level/captions.h"

#include <algorithm>

#include "common/player_settings.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_text.h"

namespace hp {

namespace {

struct CaptionRule {
    const char* clipPart;  // found in the clip's name
    const char* caption;
};

// The sounds that tell the player something about the threats and the level.
constexpr CaptionRule kRules[] = {
    {"Snoring", "[Snoring]"},        {"Gong", "[Gong]"},
    {"DoorOpen", "[Door opens]"},    {"DoorClose", "[Door closes]"},
    {"DoorLocked", "[Door locked]"}, {"Alarm", "[Alarm]"},
};

std::string footstepSide(Vec3 at, const CaptionEars& ears) {
    const Vec3 d = at - ears.position;
    const float side = dot(d, ears.right);
    const float ahead = dot(d, ears.forward);
    // Sideways wins from half the forward distance on: 3 m right and 5 m ahead reads "right" (3 >=
    // 2.5), 2 m right and 5 m ahead reads "ahead". A sound exactly at the listener gives "right".
    if (std::abs(side) >= std::abs(ahead) * 0.5f) return side < 0 ? "left" : "right";
    return ahead >= 0 ? "ahead" : "behind";
}

bool isCameraSource(const std::string& name) {
    return name.find("Camera") != std::string::npos || name.find("camera") != std::string::npos;
}

}  // namespace

std::optional<std::string> captionFor(const PlayingSound& s, const CaptionEars& ears, float footstepRange) {
    if (s.clip.find("EnemyFootstep") != std::string::npos) {
        if (distance(s.position, ears.position) > footstepRange) return std::nullopt;
        return "[Footsteps, " + footstepSide(s.position, ears) + "]";
    }
    // One clip serves two captions, told apart by the name of the source that plays it.
    if (s.clip.find("Spotted") != std::string::npos)
        return isCameraSource(s.source) ? "[Camera alert]" : "[Spotted!]";
    for (const auto& r : kRules)
        if (s.clip.find(r.clipPart) != std::string::npos) return std::string(r.caption);
    return std::nullopt;
}

std::string captionLine(const std::vector<PlayingSound>& sounds, const CaptionEars& ears,
                        float footstepRange) {
    std::vector<std::string> seen;
    for (const auto& s : sounds)
        if (auto c = captionFor(s, ears, footstepRange);
            c && std::find(seen.begin(), seen.end(), *c) == seen.end())
            seen.push_back(*c);
    std::string out;
    for (const auto& c : seen) out += (out.empty() ? "" : "   ") + c;
    return out;
}

void Captions::onUpdate() {
    GameObject* target = line.get();
    if (!target) return;
    // Unscaled time, so captions still run out while the game's time is stopped.
    const double now = engine().time().unscaledTime;
    AudioSystem* audio = engine().system<AudioSystem>();
    if (audio && services(*this).prefs().getInt(settings_keys::kCaptions, 0) != 0) {
        CaptionEars ears;
        // Without an active listener the defaults of CaptionEars stand.
        if (const AudioListener* l = audio->activeListener()) {
            ears.position = l->transform().position();
            ears.right = l->transform().right();
            ears.forward = l->transform().forward();
        }
        for (const auto& sound : audio->playingSounds()) {
            auto c = captionFor(sound, ears, footstepRange);
            if (!c) continue;
            auto it =
                std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.caption == *c; });
            // A caption already on the line only has its time renewed, so it keeps its place and
            // two sounds with the same caption show once.
            if (it == shown_.end())
                shown_.push_back({*c, now});
            else
                it->lastHeard = now;
        }
    } else {
        shown_.clear();
    }
    // With a hold of 0.5, a caption last heard at 10.0 is still shown at 10.5 and goes on the
    // first frame after that.
    std::erase_if(shown_, [&](const Shown& s) { return now - s.lastHeard > holdSeconds; });
    std::string text;
    for (const auto& s : shown_) text += (text.empty() ? "" : "   ") + s.caption;
    if (auto* t = target->getComponent<UiText>()) t->SetText(text);
    if (target->activeSelf() != !text.empty()) target->setActive(!text.empty());
}

void Captions::reflect(ClassBuilder<Captions>& c) {
    c.field("line", &Captions::line)
        .field("footstepRange", &Captions::footstepRange)
        .field("holdSeconds", &Captions::holdSeconds);
}

}  // namespace hp
