#include "player/throw_button_script.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "player/grim_raycast_manager.h"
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
    // Nothing is thrown from the examine view: an aim still held when it opens ends there, without a
    // throw, and the reticle and the aim pad go with it.
    if (isAiming && Grim_RaycastManager::ExaminingObject) {
        endAim(false);
        aimingByKey_ = false;
    }
    // A button hidden under an open panel (pause, an end panel) cannot be pressed by its key either.
    if (in.getButtonDown("Throw") && shown()) {
        OnThrowButtonDown();
        aimingByKey_ = isAiming;
    }
    // Only the release of a press that started an aim throws: a press refused (in the examine view,
    // under a panel) is not thrown when its key comes up later.
    if (in.getButtonUp("Throw") && aimingByKey_) {
        aimingByKey_ = false;
        OnThrowButtonUp();
    }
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
    if (!interactable() || Grim_RaycastManager::ExaminingObject) return;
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
    // Let go under the pause panel (or an end panel, or anything else that hides the button), or in the
    // examine view, the aim ends without a throw: a throw queued now would leave the hand the moment the
    // game resumes.
    const bool underAPanel = engine().time().timeScale <= 0 || !shown();
    endAim(!underAPanel && !Grim_RaycastManager::ExaminingObject);
}

void ThrowButtonScript::endAim(bool throwIt) {
    if (auto* t = throwingScript.get()) {
        if (throwIt)
            t->isThrowing = true;
        else
            t->ClearCastingImage();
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
