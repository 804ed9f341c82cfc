/*
 * Swings a door or drawer by playing clips on animPrefab and keeps its state in plain flags.
 * doorOpenClose does not look at Locked, Jammed or Free, so its caller has to choose between it,
 * doorLocked and doorJammed. Both refusals go through refuse, which shows a message and leaves
 * FadeOutInfo to hide it. OpenDoor marks the door with wasLocked, and removeWasLocked clears that
 * mark and takes the key.
 */
#include "player/grim_dynamic_object.h"

#include "common/names.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_text.h"
#include "player/grim_key_manager.h"
#include "player/grim_ui_fade.h"
#include "player/grim_ui_text_manager.h"

namespace hp {

namespace {
Animation* animationOf(const Ref<GameObject>& part) {
    GameObject* o = part.get();
    return o ? o->getComponent<Animation>() : nullptr;
}
}  // namespace

void Grim_DynamicObject::onStart() {
    GameObject* text = engine().find(names::kTDoor);
    // The second search covers a label that is still inactive when the door starts.
    if (!text) text = engine().findIncludingInactive(names::kTDoor);
    infoText = Ref<GameObject>(text);
    Player = Ref<GameObject>(engine().find(names::kPlayer));
    if (GameObject* p = Player.get())
        TextManager = Ref<Grim_UITextManager>(p->getComponent<Grim_UITextManager>());
}

void Grim_DynamicObject::onUpdate() {
    if (!isDoor) return;
    GameObject* part = animPrefab.get();
    if (!part) return;
    auto* box = part->getComponent<BoxCollider>();
    if (!box) return;
    Animation* anim = part->getComponent<Animation>();
    const bool swinging = anim && anim->isPlaying();
    // The box stops blocking while a clip plays and blocks again afterwards. Equal values mean it
    // is in the wrong state: enabled and swinging are both true when a swing begins, so it is
    // switched off once and left alone until the clip ends. A part without an Animation counts as
    // still, so its box stays on.
    if (box->enabled() == swinging) box->setEnabled(!swinging);
}

void Grim_DynamicObject::playSound(const std::string& clip) {
    GameObject* holder = audioSource.get();
    AudioSource* source = holder ? holder->getComponent<AudioSource>() : nullptr;
    if (!source) return;
    // Opening, closing and refusing share one source, so clip and volume are set again before each
    // play.
    source->setClip(clip);
    source->volume = volumeSounds;
    source->play();
}

void Grim_DynamicObject::doorOpenClose() {
    Animation* anim = animationOf(animPrefab);
    // A use during a running clip is dropped, which keeps doorOpen from flipping halfway through a
    // swing. A door without an Animation still passes, changing its flag and playing its sound
    // with no movement.
    if (anim && anim->isPlaying()) return;
    if (doorOpen) {
        if (anim) anim->play(CloseAnimation);
        playSound(closeSound);
        doorOpen = false;
    } else {
        if (anim) anim->play(OpenAnimation);
        playSound(openSound);
        doorOpen = true;
    }
}

// The animation and sound come first and do not depend on the label, so a door with no label still
// refuses audibly.
void Grim_DynamicObject::refuse(const std::string& message) {
    if (hasLockAnim)
        if (Animation* anim = animationOf(animPrefab)) anim->play(LockedAnimation);
    playSound(lockedSound);
    GameObject* text = infoText.get();
    if (!text) return;
    if (auto* label = text->getComponentInChildren<UiText>(true)) label->text = message;
    if (auto* fader = text->getComponent<Grim_UIFade>()) fader->FadeIn();
    startSequence("FadeOutInfo", FadeOutInfo());
}

void Grim_DynamicObject::doorLocked() {
    refuse(TextManager ? TextManager->d_NegativeUse : std::string());
}

void Grim_DynamicObject::doorJammed() {
    refuse(TextManager ? TextManager->d_ImpossibleUse : std::string());
}

Sequence Grim_DynamicObject::FadeOutInfo() {
    co_await waitSeconds(2);
    // The label is fetched after the wait, so no raw pointer is held across the two seconds.
    if (GameObject* text = infoText.get())
        if (auto* fader = text->getComponent<Grim_UIFade>()) fader->FadeOut();
}

// wasLocked is not tested here, so the caller must check it first: a second call would take a
// second key.
void Grim_DynamicObject::removeWasLocked() {
    wasLocked = false;
    if (GameObject* p = Player.get())
        if (auto* keys = p->getComponent<Grim_KeyManager>()) keys->Keys -= 1;
}

// Changes state only: no clip or sound plays, and the door stays shut until doorOpenClose runs.
// Jammed keeps its value.
void Grim_DynamicObject::OpenDoor() {
    Locked = false;
    Free = true;
    wasLocked = true;
}

void Grim_DynamicObject::reflect(ClassBuilder<Grim_DynamicObject>& c) {
    c.field("isDoor", &Grim_DynamicObject::isDoor)
        .field("animPrefab", &Grim_DynamicObject::animPrefab)
        .field("doorOpen", &Grim_DynamicObject::doorOpen)
        .field("OpenAnimation", &Grim_DynamicObject::OpenAnimation)
        .field("CloseAnimation", &Grim_DynamicObject::CloseAnimation)
        .field("LockedAnimation", &Grim_DynamicObject::LockedAnimation)
        .field("infoText", &Grim_DynamicObject::infoText)
        .field("Player", &Grim_DynamicObject::Player)
        .field("hasLockAnim", &Grim_DynamicObject::hasLockAnim)
        .field("TextManager", &Grim_DynamicObject::TextManager)
        .field("audioSource", &Grim_DynamicObject::audioSource)
        .field("openSound", &Grim_DynamicObject::openSound)
        .field("closeSound", &Grim_DynamicObject::closeSound)
        .field("lockedSound", &Grim_DynamicObject::lockedSound)
        .field("volumeSounds", &Grim_DynamicObject::volumeSounds)
        .field("Jammed", &Grim_DynamicObject::Jammed)
        .field("Locked", &Grim_DynamicObject::Locked)
        .field("Free", &Grim_DynamicObject::Free)
        .field("wasLocked", &Grim_DynamicObject::wasLocked)
        .op("doorOpenClose", &Grim_DynamicObject::doorOpenClose)
        .op("doorLocked", &Grim_DynamicObject::doorLocked)
        .op("doorJammed", &Grim_DynamicObject::doorJammed)
        .op("removeWasLocked", &Grim_DynamicObject::removeWasLocked)
        .op("OpenDoor", &Grim_DynamicObject::OpenDoor);
}

}  // namespace hp
