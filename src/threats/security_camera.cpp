#include "threats/security_camera.h"

#include <cmath>
#include <string>

#include "common/names.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_text.h"
#include "player/grim_peak.h"
#include "player/grim_stamina.h"
#include "player/head_bob.h"

namespace hp {

void Grim_SecurityCamera::onUpdate() {
    const Time& time = engine().time();
    const Vec3 e = transform().eulerAngles();
    // The sweep runs on the level's clock: every camera of a level is at the same point of its swing
    // however long the player spent in the menus, and it holds still while the game is paused.
    const float t = static_cast<float>(time.sceneTime);
    // The step is scaled by the frame's share of a 60 fps frame (exactly 1 at 60 fps), so the sweep is
    // as wide at any frame rate as it has always been at 60.
    const float frames = time.deltaTime / kSweepReferenceFrame;
    transform().setEulerAngles({e.x, e.y + std::sin(t) * rotationAmount * frames, e.z});
}

void Grim_SecurityCamera::reflect(ClassBuilder<Grim_SecurityCamera>& c) {
    c.field("rotationAmount", &Grim_SecurityCamera::rotationAmount);
}

void CustomCameraCounter::UpdateCounter() {
    noOfBrokenCams += 1;
    GameObject* ui = CounterUI.get();
    if (!ui) return;
    if (auto* text = ui->getComponentInChildren<UiText>(true))
        text->text = std::to_string(noOfBrokenCams) + " / " + std::to_string(totalCams);
}

void CustomCameraCounter::reflect(ClassBuilder<CustomCameraCounter>& c) {
    c.field("CounterUI", &CustomCameraCounter::CounterUI)
        .field("noOfBrokenCams", &CustomCameraCounter::noOfBrokenCams)
        .field("totalCams", &CustomCameraCounter::totalCams)
        .op("UpdateCounter", &CustomCameraCounter::UpdateCounter);
}

void Grim_SecurityMonitor::onStart() {
    Player = Ref<GameObject>(engine().find(names::kPlayer));
    mainCam = Ref<GameObject>(engine().find(names::kCamera));
}

void Grim_SecurityMonitor::StartCam() {
    if (GameObject* cam = CameraObj.get()) cam->setActive(true);
    AudioListener* ears = mainCam ? mainCam->getComponent<AudioListener>() : nullptr;
    hasAudioList = ears != nullptr;
    if (ears) ears->setEnabled(false);
    GameObject* p = Player.get();
    auto* bob = p ? p->getComponentInChildren<Grim_HeadBob>(true) : nullptr;
    hasHBob = bob != nullptr;
    if (bob) bob->setEnabled(false);
    auto* peak = p ? p->getComponentInChildren<Grim_Peak>(true) : nullptr;
    hasPeak = peak != nullptr;
    if (peak) peak->setEnabled(false);
    if (auto* stamina = p ? p->getComponent<Grim_Stamina>() : nullptr) stamina->busy = true;
}

void Grim_SecurityMonitor::EndCam() {
    if (GameObject* cam = CameraObj.get()) cam->setActive(false);
    GameObject* p = Player.get();
    if (hasAudioList)
        if (auto* ears = mainCam ? mainCam->getComponent<AudioListener>() : nullptr) ears->setEnabled(true);
    if (hasHBob)
        if (auto* bob = p ? p->getComponentInChildren<Grim_HeadBob>(true) : nullptr) bob->setEnabled(true);
    if (hasPeak)
        if (auto* peak = p ? p->getComponentInChildren<Grim_Peak>(true) : nullptr) peak->setEnabled(true);
    if (auto* stamina = p ? p->getComponent<Grim_Stamina>() : nullptr) stamina->busy = false;
}

void Grim_SecurityMonitor::reflect(ClassBuilder<Grim_SecurityMonitor>& c) {
    c.field("CameraObj", &Grim_SecurityMonitor::CameraObj)
        .field("Player", &Grim_SecurityMonitor::Player)
        .field("mainCam", &Grim_SecurityMonitor::mainCam)
        .field("hasHBob", &Grim_SecurityMonitor::hasHBob)
        .field("hasPeak", &Grim_SecurityMonitor::hasPeak)
        .field("hasAudioList", &Grim_SecurityMonitor::hasAudioList)
        .op("StartCam", &Grim_SecurityMonitor::StartCam)
        .op("EndCam", &Grim_SecurityMonitor::EndCam);
}

}  // namespace hp
