/*
 * Each frame the reserve is shown and voiced first and changed afterwards, so the bar and the
 * breathing reflect the value left by the previous frame. The reserve and the controller's
 * m_CanRun form a loop: m_CanRun decides whether running costs stamina, and the resulting stamina
 * decides whether m_CanRun is taken away or given back. The busy flag, set through Busy(), stops
 * the spending and fades the bar out.
 */
#include "player/grim_stamina.h"

#include <algorithm>

#include "common/names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "player/first_person_controller.h"
#include "player/grim_footsteps.h"

namespace hp {

namespace {
constexpr std::string_view kStaminaBar = "_Stamina";
}

void Grim_Stamina::onStart() {
    // The inactive search is only a fallback, used when the plain search finds no bar.
    GameObject* bar = engine().find(kStaminaBar);
    if (!bar) bar = engine().findIncludingInactive(kStaminaBar);
    BarRect = Ref<GameObject>(bar);
    if (GameObject* player = engine().find(names::kPlayer))
        Player = Ref<FirstPersonController>(player->getComponent<FirstPersonController>());
    // Playback starts once here, and from then on onUpdate only changes the volume.
    if (AudioSource* breath = Breath_AudioSource.get()) {
        breath->setClip(BreathSound);
        breath->play();
    }
}

void Grim_Stamina::onUpdate() {
    const float dt = engine().time().deltaTime;
    FirstPersonController* player = Player.get();

    // 1. The bar.
    if (GameObject* bar = BarRect.get()) bar->transform().setLocalScale({stamina, 1, 1});

    // 2. Breathing: fades out while there is breath to spare, grows as the reserve runs low.
    if (AudioSource* breath = Breath_AudioSource.get()) {
        // Above 20 the volume drops by 1 per second down to silence. At 20 it is (100 - 20) / 100
        // = 0.8, and it reaches 1 when the reserve is empty.
        if (stamina > kRunAgainAt)
            breath->volume = std::max(0.0f, breath->volume - dt);
        else
            breath->volume = (kFull - stamina) / kFull;
    }

    // 3. Spend or refill.
    const bool running = player && player->isRunning;
    // A player who is flagged as running but may not run, or is busy, regains stamina instead of
    // losing it.
    if (running && player->m_CanRun && !busy)
        stamina -= speedDecrease * dt;
    else
        stamina += speedIncrease * dt;

    // 4. Empty: no running.
    if (stamina <= 0) {
        // Between empty and 20 nothing here gives the right to run back. At the default refill of
        // 10 per second that pause lasts two seconds, which keeps running from flickering on and
        // off near zero.
        stamina = 0;
        if (player) player->m_CanRun = false;
    }
    // 5. Enough again, on ground that allows it.
    if (Grim_Footsteps::CanRun && stamina >= kRunAgainAt && player) player->m_CanRun = true;
    // 6. Never above full.
    if (stamina >= kFull) stamina = kFull;

    // 7. The bar shows while the player runs.
    if (GameObject* bar = BarRect.get())
        if (CanvasGroup* group = bar->getComponentInParent<CanvasGroup>()) {
            // An alpha change of 1 takes one second while running and two seconds otherwise. The
            // group is searched from the bar upwards, so anything else under it fades too.
            if (!busy)
                group->setAlpha(group->alpha() + (running ? dt : -dt / 2));
            else
                group->setAlpha(group->alpha() - dt / 2);
        }
}

void Grim_Stamina::reflect(ClassBuilder<Grim_Stamina>& c) {
    c.field("speedDecrease", &Grim_Stamina::speedDecrease)
        .field("speedIncrease", &Grim_Stamina::speedIncrease)
        .field("stamina", &Grim_Stamina::stamina)
        .field("BarRect", &Grim_Stamina::BarRect)
        .field("Player", &Grim_Stamina::Player)
        .field("busy", &Grim_Stamina::busy)
        .field("BreathSound", &Grim_Stamina::BreathSound)
        .field("Breath_AudioSource", &Grim_Stamina::Breath_AudioSource)
        .op("Busy", &Grim_Stamina::Busy);
}

}  // namespace hp
