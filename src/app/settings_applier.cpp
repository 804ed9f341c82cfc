/*
 * Reads the stored preferences once per advance and pushes them into whichever of the audio and
 * render systems exist.
 */
#include "app/settings_applier.h"

#include "common/player_settings.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/render/render_system.h"

namespace hp {

void SettingsApplier::advance(float) {
    auto* services = engine().system<ServicesSystem>();
    if (!services) return;
    const PlayerSettings s = PlayerSettings::read(services->prefs());
    if (auto* audio = engine().system<AudioSystem>()) {
        // Stored volumes are percentages, so 80 reaches the audio system as 0.8.
        audio->setMasterVolume(static_cast<float>(s.masterVolume) / 100.0f);
        audio->setMusicVolume(static_cast<float>(s.musicVolume) / 100.0f);
        audio->setEffectsVolume(static_cast<float>(s.effectsVolume) / 100.0f);
    }
    if (auto* render = engine().system<RenderSystem>()) {
        // Only 0 selects low quality; any other stored number gives high.
        render->setQuality(s.graphics == 0 ? RenderQuality::Low : RenderQuality::High);
        render->setDebugOverlay(s.frameStats);
    }
}

}  // namespace hp
