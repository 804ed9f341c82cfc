/*
 * Holds whether the player is hidden and fades the matching HUD objects. Zones find the player at
 * start, then on entry and exit fetch the hiding script and call OnHide or OffHide. Other code
 * reads the Hiding flag directly, so it changes at once, without waiting for a fade.
 */
#include "threats/grim_hiding.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "player/grim_ui_fade.h"

namespace hp {

void Grim_Hiding::onStart() {
    GameObject* icon = engine().find(names::kIconHiding);
    // The second search covers an icon that is switched off when the scene starts, which the first
    // one would miss.
    if (!icon) icon = engine().findIncludingInactive(names::kIconHiding);
    GUI_Indicator = Ref<GameObject>(icon);
    // The view out through the locker's slats, where the HUD has one.
    GameObject* view = engine().find(kHidingViewName);
    if (!view) view = engine().findIncludingInactive(kHidingViewName);
    hidingView_ = Ref<GameObject>(view);
}

void Grim_Hiding::fade(bool in) {
    for (GameObject* o : {GUI_Indicator.get(), hidingView_.get()}) {
        // An absent object or one without a fader is skipped, so the icon still fades on a HUD
        // that has no slat view.
        Grim_UIFade* fader = o ? o->getComponent<Grim_UIFade>() : nullptr;
        if (!fader) continue;
        if (in)
            fader->FadeIn();
        else
            fader->FadeOut();
    }
}

void Grim_Hiding::OnHide(bool withGUI) {
    // The flag is set with or without the GUI, so a zone that shows no icon still hides the
    // player.
    Hiding = true;
    if (withGUI) fade(true);
}

void Grim_Hiding::OffHide(bool withGUI) {
    Hiding = false;
    if (withGUI) fade(false);
}

void Grim_Hiding::reflect(ClassBuilder<Grim_Hiding>& c) {
    c.field("GUI_Indicator", &Grim_Hiding::GUI_Indicator)
        .field("Hiding", &Grim_Hiding::Hiding)
        .op("OnHide", &Grim_Hiding::OnHide)
        .op("OffHide", &Grim_Hiding::OffHide);
}

void Grim_HidingZone::onStart() {
    Player = Ref<GameObject>(engine().find(names::kPlayer));
}

Grim_Hiding* Grim_HidingZone::hiding() const {
    GameObject* p = Player.get();
    return p ? p->getComponent<Grim_Hiding>() : nullptr;
}

void Grim_HidingZone::onTriggerEnter(Collider& other) {
    if (!HaveTrigger || !other.gameObject().compareTag(names::kPlayerTag)) return;
    if (Grim_Hiding* h = hiding()) h->OnHide(ShowGUI);
}

void Grim_HidingZone::onTriggerLeave(Collider& other) {
    if (!HaveTrigger || !other.gameObject().compareTag(names::kPlayerTag)) return;
    if (Grim_Hiding* h = hiding()) h->OffHide(ShowGUI);
}

void Grim_HidingZone::reflect(ClassBuilder<Grim_HidingZone>& c) {
    c.field("Player", &Grim_HidingZone::Player)
        .field("ShowGUI", &Grim_HidingZone::ShowGUI)
        .field("HaveTrigger", &Grim_HidingZone::HaveTrigger);
}

}  // namespace hp
