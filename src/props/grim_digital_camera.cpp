/*
 * Keeps a held camera's state in plain flags and derives what is visible from them. UseCamera and
 * a pending BrokeIt request change the flags, then applyOverlay sets the overlays and the glitch
 * effect to match, so a new flag change needs that call too. Messages pass through say, whose
 * timer onUpdate runs down. The zoom script works apart from this: its calls only set a goal, and
 * its own onUpdate moves the field of view towards it.
 */
#include "props/grim_digital_camera.h"

#include <algorithm>

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/canvas_group.h"
#include "player/grim_ui_text_manager.h"
#include "props/info_text.h"
#include "props/screen_effects.h"

namespace hp {
namespace {
// A null object or one without a canvas group is skipped, so overlays may be left unset.
void setAlpha(GameObject* o, float a) {
    if (!o) return;
    if (auto* g = o->getComponent<CanvasGroup>()) g->setAlpha(a);
}
}  // namespace

void Grim_DigitalCamera::onStart() {
    // A manager already set is kept. If none is found either, the reference stays empty and
    // messages are skipped.
    if (!TextManager)
        if (GameObject* p = engine().find(names::kPlayer))
            TextManager = Ref<Grim_UITextManager>(p->getComponent<Grim_UITextManager>());
    applyOverlay();
}

void Grim_DigitalCamera::ShowPickedText() {
    if (auto* t = TextManager.get()) say(t->c_Pickup);
}

void Grim_DigitalCamera::UseCamera() {
    if (!HasCamera) {
        if (auto* t = TextManager.get()) say(t->c_NegativeUse);
        return;
    }
    UsingCamera = !UsingCamera;
    // Putting the camera away also turns the light off. NightVision lets this through because
    // nv_Enabled is still true, although UsingCamera is already false.
    if (!UsingCamera && nv_Enabled) NightVision();
    applyOverlay();
}

void Grim_DigitalCamera::NightVision() {
    // Switching on needs the camera up; switching off works at any time.
    if (!UsingCamera && !nv_Enabled) return;
    nv_Enabled = !nv_Enabled;
    if (auto* l = nv_light.get()) l->setEnabled(nv_Enabled);
}

void Grim_DigitalCamera::onUpdate() {
    // BrokeIt stays set, so `broken` is what keeps this from running again every frame.
    if (BrokeIt && !broken) {
        broken = true;
        applyOverlay();
    }
    if (textTimer_ > 0) {
        textTimer_ -= engine().time().deltaTime;
        if (textTimer_ <= 0) hideInfoText(infoText.get());
    }
}

void Grim_DigitalCamera::applyOverlay() {
    setAlpha(CameraUI.get(), UsingCamera ? 1.0f : 0.0f);
    // A camera that breaks while put away shows no damage until it is next held up.
    setAlpha(brokenGUI.get(), UsingCamera && broken ? 1.0f : 0.0f);
    if (auto* e = camera_effect.get()) e->setEnabled(UsingCamera && broken);
}

void Grim_DigitalCamera::say(const std::string& text) {
    showInfoText(infoText.get(), text);
    // Two seconds, counted afresh for each message, so a second one is not cut short by the first
    // one's timer.
    textTimer_ = 2;
}

void Grim_DigitalCamera::reflect(ClassBuilder<Grim_DigitalCamera>& c) {
    c.field("HasCamera", &Grim_DigitalCamera::HasCamera)
        .field("UsingCamera", &Grim_DigitalCamera::UsingCamera)
        .field("broken", &Grim_DigitalCamera::broken)
        .field("BrokeIt", &Grim_DigitalCamera::BrokeIt)
        .field("CameraUI", &Grim_DigitalCamera::CameraUI)
        .field("brokenGUI", &Grim_DigitalCamera::brokenGUI)
        .field("camera_effect", &Grim_DigitalCamera::camera_effect)
        .field("nv_Enabled", &Grim_DigitalCamera::nv_Enabled)
        .field("nv_light", &Grim_DigitalCamera::nv_light)
        .field("infoText", &Grim_DigitalCamera::infoText)
        .field("TextManager", &Grim_DigitalCamera::TextManager)
        .op("ShowPickedText", &Grim_DigitalCamera::ShowPickedText)
        .op("UseCamera", &Grim_DigitalCamera::UseCamera)
        .op("NightVision", &Grim_DigitalCamera::NightVision);
}

void Grim_DigitalCameraZoom::onStart() {
    if (!targetCamera) targetCamera = Ref<Camera>(gameObject().getComponentInChildren<Camera>(true));
}

void Grim_DigitalCameraZoom::ZoomIn() {
    if (canZoom) zoomed = true;
}

void Grim_DigitalCameraZoom::ZoomOut() {
    // Set only when a zoom was on, so a stray ZoomOut does not pull the view to normalFov.
    if (zoomed) returning_ = true;
    zoomed = false;
}

void Grim_DigitalCameraZoom::ToggleZoom() {
    if (zoomed)
        ZoomOut();
    else
        ZoomIn();
}

void Grim_DigitalCameraZoom::onUpdate() {
    Camera* cam = targetCamera.get();
    if (!cam || (!zoomed && !returning_)) return;  // the view's own angle is left alone
    const float target = zoomed ? zoomFov : normalFov;
    // With the defaults, a 0.02 s frame moves 1.8 degrees: 65 becomes 63.2, and 25 is reached
    // after about 0.44 s. The min and max below stop the last step from overshooting.
    const float step = zoomSpeed * engine().time().deltaTime;
    if (cam->fieldOfView < target)
        cam->fieldOfView = std::min(target, cam->fieldOfView + step);
    else
        cam->fieldOfView = std::max(target, cam->fieldOfView - step);
    // Exact equality works here because min and max return the target itself on the last step.
    // After that the angle is no longer written.
    if (!zoomed && cam->fieldOfView == target) returning_ = false;
}

void Grim_DigitalCameraZoom::reflect(ClassBuilder<Grim_DigitalCameraZoom>& c) {
    c.field("canZoom", &Grim_DigitalCameraZoom::canZoom)
        .field("zoomed", &Grim_DigitalCameraZoom::zoomed)
        .field("targetCamera", &Grim_DigitalCameraZoom::targetCamera)
        .field("normalFov", &Grim_DigitalCameraZoom::normalFov)
        .field("zoomFov", &Grim_DigitalCameraZoom::zoomFov)
        .field("zoomSpeed", &Grim_DigitalCameraZoom::zoomSpeed)
        .op("ZoomIn", &Grim_DigitalCameraZoom::ZoomIn)
        .op("ZoomOut", &Grim_DigitalCameraZoom::ZoomOut)
        .op("ToggleZoom", &Grim_DigitalCameraZoom::ToggleZoom);
}

}  // namespace hp
