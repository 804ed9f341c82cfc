#include "player/throw_button_script.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "player/throwing_script.h"

namespace hp {

void ThrowButtonScript::onCreate() {
    isAiming = false;
}

// The "Throw" button (hold T or the middle mouse button, a gamepad trigger) works like holding the HUD's
// throw button: the same throw-area rule, the same aim and release. While aiming, the mouse turns the view
// through the aim pad, which passes the look axes through when no finger is on it.
void ThrowButtonScript::onUpdate() {
    const Input& in = engine().input();
    // A button hidden under an open panel (pause, an end panel) cannot be pressed by its key either.
    if (in.getButtonDown("Throw") && shown()) OnThrowButtonDown();
    if (in.getButtonUp("Throw")) OnThrowButtonUp();
}

void ThrowButtonScript::onStart() {
    player = Ref<GameObject>(engine().find(names::kPlayer));
    if (GameObject* p = player.get())
        if (GameObject* arm = p->findChild("CamHolder/Camera/ThrowAnimation"))
            throwingScript = Ref<ThrowingScript>(arm->getComponent<ThrowingScript>());
    if (GameObject* look = normalAxis.get()) {
        tcNormal = Ref<TouchPad>(look->getComponent<TouchPad>());
        tcMouse = Ref<TouchPad>(look->getComponent<TouchPad>());
    }
}

bool ThrowButtonScript::shown() const {
    const auto* canvas = gameObject().getComponentInParent<Canvas>();
    return !canvas || canvas->enabled();
}

bool ThrowButtonScript::interactable() const {
    auto* button = gameObject().getComponent<UiButton>();
    return button && button->interactable;
}

void ThrowButtonScript::OnThrowButtonDown() {
    if (!interactable()) return;
    if (auto* t = throwingScript.get()) t->SetCastingImage();
    if (auto* pad = tcNormal.get()) {
        pad->reset();
        pad->setDisableAll(true);
        pad->releaseTouches();
    }
    if (auto* look = normalAxis.get()) look->setActive(false);
    if (auto* pad = tcMouse.get()) pad->setDisableAll(false);
    if (auto* aim = MouseAxis.get()) aim->setActive(true);
    isAiming = true;
}

void ThrowButtonScript::OnThrowButtonUp() {
    if (!interactable()) return;
    // Let go under the pause panel (or an end panel, or anything else that hides the button), the aim
    // ends without a throw: a throw queued now would leave the hand the moment the game resumes.
    const bool underAPanel = engine().time().timeScale <= 0 || !shown();
    if (auto* t = throwingScript.get()) {
        if (underAPanel)
            t->ClearCastingImage();
        else
            t->isThrowing = true;
    }
    if (auto* pad = tcMouse.get()) {
        pad->reset();
        pad->setDisableAll(true);
        pad->releaseTouches();
    }
    if (auto* aim = MouseAxis.get()) aim->setActive(false);
    if (auto* pad = tcMouse.get()) pad->setDisableAll(false);
    if (auto* look = normalAxis.get()) look->setActive(true);
    isAiming = false;
}

void ThrowButtonScript::reflect(ClassBuilder<ThrowButtonScript>& c) {
    c.field("normalAxis", &ThrowButtonScript::normalAxis)
        .field("MouseAxis", &ThrowButtonScript::MouseAxis)
        .field("player", &ThrowButtonScript::player)
        .field("throwingScript", &ThrowButtonScript::throwingScript)
        .field("tcNormal", &ThrowButtonScript::tcNormal)
        .field("tcMouse", &ThrowButtonScript::tcMouse)
        .op("OnThrowButtonDown", &ThrowButtonScript::OnThrowButtonDown)
        .op("OnThrowButtonUp", &ThrowButtonScript::OnThrowButtonUp);
}

}  // namespace hp
