/*
 * Puts a message on a HUD text and fades it in or out; the caller keeps the time.
 */
#include "props/info_text.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"
#include "player/grim_ui_fade.h"

namespace hp {

void showInfoText(GameObject* textObject, const std::string& message) {
    if (!textObject || message.empty()) return;
    // Text and fader are looked up separately, so an object lacking one still gets the other.
    if (auto* t = textObject->getComponent<UiText>()) t->text = message;
    if (auto* f = textObject->getComponent<Grim_UIFade>()) f->FadeIn();
}

void hideInfoText(GameObject* textObject) {
    if (!textObject) return;
    if (auto* f = textObject->getComponent<Grim_UIFade>()) f->FadeOut();
}

}  // namespace hp
