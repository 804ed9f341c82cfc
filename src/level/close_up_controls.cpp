#include "level/close_up_controls.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/touch_pad.h"
#include "player/grim_raycast_manager.h"
#include "player/hud_buttons.h"
#include "player/throw_button_script.h"

namespace hp {

void CloseUpControls::update(Engine& engine, bool viewOpen, GameObject* interactButton) {
    if (!viewOpen) {
        if (open_) bringBack();
        open_ = false;
        return;
    }
    if (!open_) {
        // Found once as the view opens, inactive ones too (the aim pad, an interact button not up yet).
        for (TouchPad* pad : engine.findComponents<TouchPad>(true))
            if (pad->kind != TouchPadKind::Look) stow(pad->gameObject());
        for (auto* run : engine.findComponents<RunningButtonScript>(true)) stow(run->gameObject());
        for (auto* throwButton : engine.findComponents<ThrowButtonScript>(true))
            stow(throwButton->gameObject());
        if (interactButton) stow(*interactButton);
        // Nothing is aimed at in the close-up: the crosshair would sit on the model.
        if (auto* ray = engine.findComponent<Grim_RaycastManager>())
            for (GameObject* crosshair : {ray->normal_Crosshair.get(), ray->interact_Crosshair.get()})
                if (crosshair) stow(*crosshair);
        open_ = true;
    }
    // Held every frame: nothing else may show them again while the view is open.
    for (const Stowed& s : stowed_)
        if (CanvasGroup* g = s.group.get()) {
            g->setAlpha(0);
            g->interactable = false;
            g->blocksRaycasts = false;
        }
}

void CloseUpControls::stow(GameObject& control) {
    for (const Stowed& s : stowed_)
        if (CanvasGroup* g = s.group.get(); g && &g->gameObject() == &control) return;
    CanvasGroup* group = control.getComponent<CanvasGroup>();
    if (!group) group = &control.addComponent<CanvasGroup>();
    stowed_.push_back({Ref<CanvasGroup>(group), group->alpha(), group->interactable, group->blocksRaycasts});
}

void CloseUpControls::bringBack() {
    for (const Stowed& s : stowed_)
        if (CanvasGroup* g = s.group.get()) {
            g->setAlpha(s.alpha);
            g->interactable = s.interactable;
            g->blocksRaycasts = s.blocksRaycasts;
        }
    stowed_.clear();
}

bool CloseUpControls::hides(const GameObject& obj) const {
    for (const Stowed& s : stowed_)
        if (const CanvasGroup* g = s.group.get(); g && &g->gameObject() == &obj) return true;
    return false;
}

}  // namespace hp
