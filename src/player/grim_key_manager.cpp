/*
 * Counts the player's keys and drives the pickup text from onUpdate. AddKey raises HasKeyText;
 * onUpdate then fades the text in, copies k_Pickup into its label and starts ShowOffKeyText, which
 * clears the flag after two seconds so that a later update fades the text out. HasKey is derived
 * from Keys every frame, so a change of keys has to go through Keys.
 */
#include "player/grim_key_manager.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_text.h"
#include "player/grim_ui_fade.h"
#include "player/grim_ui_text_manager.h"

namespace hp {

void Grim_KeyManager::AddKey() {
    HasKeyText = true;
    Keys += 1;
}

void Grim_KeyManager::RemoveKey() {
    Keys -= 1;
}

Sequence Grim_KeyManager::ShowOffKeyText() {
    co_await waitSeconds(2);
    HasKeyText = false;
}

void Grim_KeyManager::onStart() {
    GameObject* text = engine().find(names::kKeyPicked);
    // The second lookup also covers a text that is inactive when the scene starts.
    if (!text) text = engine().findIncludingInactive(names::kKeyPicked);
    infoText = Ref<GameObject>(text);
    if (GameObject* player = engine().find(names::kPlayer))
        TextManager = Ref<Grim_UITextManager>(player->getComponent<Grim_UITextManager>());
}

void Grim_KeyManager::onUpdate() {
    HasKey = Keys > 0;
    GameObject* text = infoText.get();
    Grim_UIFade* fader = text ? text->getComponent<Grim_UIFade>() : nullptr;
    if (HasKeyText) {
        if (fader) fader->FadeIn();
        if (text && TextManager)
            if (auto* label = text->getComponentInChildren<UiText>(true)) label->text = TextManager->k_Pickup;
        startSequence("ShowOffKeyText", ShowOffKeyText());
    } else if (fader) {
        fader->FadeOut();
    }
}

void Grim_KeyManager::reflect(ClassBuilder<Grim_KeyManager>& c) {
    c.field("HasKey", &Grim_KeyManager::HasKey)
        .field("HasKeyText", &Grim_KeyManager::HasKeyText)
        .field("Keys", &Grim_KeyManager::Keys)
        .field("infoText", &Grim_KeyManager::infoText)
        .field("TextManager", &Grim_KeyManager::TextManager)
        .op("AddKey", &Grim_KeyManager::AddKey)
        .op("RemoveKey", &Grim_KeyManager::RemoveKey);
}

}  // namespace hp
