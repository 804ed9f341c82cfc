// The player's use and examine ray. In this file, in order:
//   set-up; the frame (the ray, the tag rays, the table of use actions and each action, the prompt);
//   the examine view; notes; doors, monitors, food; shared steps (body, overlay, toast, sounds);
//   the fields and operations scenes set and call.
#include "player/grim_raycast_manager.h"

#include "common/names.h"
#include "level/game_manager.h"
#include "level/hud_feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"
#include "player/first_person_controller.h"
#include "player/grim_dynamic_object.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_food.h"
#include "player/grim_interact_object.h"
#include "player/grim_key_manager.h"
#include "player/grim_peak.h"
#include "player/grim_playable_audio.h"
#include "player/grim_simple_inventory.h"
#include "player/grim_stamina.h"
#include "player/grim_ui_fade.h"
#include "player/grim_with_emission.h"
#include "player/head_bob.h"
#include "props/grim_digital_camera.h"
#include "props/grim_flashlight.h"
#include "props/grim_mouse_zoom.h"
#include "props/grim_player_health.h"
#include "props/grim_switchable_lamp.h"
#include "props/screen_effects.h"
#include "threats/grim_hiding.h"
#include "threats/security_camera.h"

namespace hp {
namespace {

// Looks a component up through a reference. An empty reference and an object without the component
// both give null, so callers need a single null test for the two cases.
template <class T>
T* on(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    return o ? o->getComponent<T>() : nullptr;
}

template <class T>
T* inChildren(const Ref<GameObject>& obj) {
    GameObject* o = obj.get();
    return o ? o->getComponentInChildren<T>(true) : nullptr;
}

bool tagged(GameObject* o, const std::string& tag) {
    return o && o->compareTag(tag);
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------

void Grim_RaycastManager::onStart() {
    Player = Ref<GameObject>(engine().find(names::kPlayer));
    m_Gm = Ref<GameManager>(gameManagerOf(engine()));
    // The flag is static and outlives this instance, so a new one clears it; otherwise a view left
    // open earlier would still block most use actions.
    ExaminingObject = false;
    examineEyeIcon = Ref<GameObject>(engine().find(names::kIconExamining));
}

// ---- the frame ------------------------------------------------------------------------------------

void Grim_RaycastManager::onUpdate() {
    // Comes before mainRay, so it acts on the flag as the last frame or RevealExamined left it.
    // Placed after mainRay, it could miss a reveal, because a ray that hits nothing clears
    // FadeInteractInfoGUI.
    updateItemNameFade();
    mainRay();
    // tagRays needs the hit from mainRay, and actions needs the flags and references from tagRays,
    // so these three keep this order.
    tagRays();
    actions();
    prompt();
}

// Fades the item name by FadeInteractInfoGUI. While an object is examined, a false flag doesn't
// fade the name out, so a name shown by RevealExamined stays up even if the ray finds nothing.
void Grim_RaycastManager::updateItemNameFade() {
    auto* fade = on<Grim_UIFade>(ItemNameText);
    if (!fade) return;
    if (FadeInteractInfoGUI)
        fade->FadeIn();
    else if (!ExaminingObject)
        fade->FadeOut();
}

void Grim_RaycastManager::mainRay() {
    GameObject* parent = gameObject().parent();
    const Vec3 origin = parent ? parent->transform().position() : transform().position();
    // The tag rays below share origin, direction, length and mask with this one, and nothing moves in
    // between, so the one result serves them all.
    hit = physicsOf(engine()).raycast(origin, transform().forward(), distance,
                                      static_cast<std::uint32_t>(layerMaskInteract));
    if (GameObject* obj = hitObject()) {
        auto* interact = obj->getComponent<Grim_InteractObject>();
        if (!interact) return;  // something solid without interaction data: nothing changes
        // Kept after the ray moves on, so it means the last interactable seen, not the current
        // hit. playHitSound, eat, useSecurityMonitor and CloseCam work on it, so their objects
        // need a Grim_InteractObject as well to be found.
        raycasted_obj = Ref<GameObject>(obj);
        setHighlight(*obj, true);
        if (auto* c = normal_Crosshair.get()) c->setActive(false);
        if (auto* c = interact_Crosshair.get()) c->setActive(true);
        FadeInteractInfoGUI = true;
        // An unexamined item gets an empty name, so its label stays blank until RevealExamined
        // sets Examined.
        setItemName(interact->Examined ? interact->ItemName : std::string());
        return;
    }
    if (GameObject* last = raycasted_obj.get()) setHighlight(*last, false);
    if (auto* c = normal_Crosshair.get()) c->setActive(true);
    if (auto* c = interact_Crosshair.get()) c->setActive(false);
    FadeInteractInfoGUI = false;
}

// Picks one way to highlight, in this order: Grim_WithEmission gets its rayed flag set,
// Grim_WithNoEmission opts the object out, and otherwise a Light on the object or its children is
// switched. With both components present the first wins, because it returns.
void Grim_RaycastManager::setHighlight(GameObject& obj, bool on) {
    if (auto* glow = obj.getComponent<Grim_WithEmission>()) {
        glow->rayed = on;
        return;
    }
    if (obj.getComponent<Grim_WithNoEmission>()) return;
    if (auto* light = obj.getComponentInChildren<Light>(true)) light->setEnabled(on);
}

// Turns the frame's single hit into one flag per kind of thing. The flags are rewritten every
// frame, while the references beside them (door, note, lamp, examined item) change only on a
// matching hit and otherwise keep their last value.
void Grim_RaycastManager::tagRays() {
    GameObject* obj = hitObject();
    OnTagKey = tagged(obj, KeyTag);
    OnTagFlashlight = tagged(obj, FlashlightTag);
    OnTagFlashlightBattery = tagged(obj, FlashlightBatteryTag);
    OnTagDoor = tagged(obj, DoorTag);
    if (OnTagDoor) doorRaycasted = Ref<GameObject>(obj);
    // The tag alone isn't enough for a note: without a Grim_Note there is no UI_Note to open, so
    // the flag stays false and targetPaperNote keeps the previous note.
    OnTagPaper = false;
    if (tagged(obj, PaperTag))
        if (auto* note = obj->getComponent<Grim_Note>()) {
            OnTagPaper = true;
            targetPaperNote = note->UI_Note;
        }
    OnTagTelecamera = tagged(obj, TelecameraTag);
    OnTagLamp = tagged(obj, LampTag) && obj->getComponent<Grim_SwitchableLamp>();
    if (OnTagLamp) RaycastedLamp = Ref<GameObject>(obj);
    // An object with a Grim_InteractObject counts here whether tagged or not, so this flag can be
    // set along with another. A key carrying that component sets both OnTagKey and OnTagExamine:
    // "Fire1" takes it, "Fire2" asks for its close-up.
    OnTagExamine = tagged(obj, ExamineTag) || (obj && obj->getComponent<Grim_InteractObject>());
    // While the close-up is open the examined item stays the one that leaves the view on "Fire2".
    if (OnTagExamine && !ExaminingObject) RaycastedExamineObj = Ref<GameObject>(obj);
    OnTagPlayAudio = tagged(obj, PlayAudioTag);
    OnTagSecurityCam = tagged(obj, SecurityCamTag);
    OnTagFood = tagged(obj, FoodTag);
    OnTagCube = tagged(obj, CubeTag);
    OnTagLockPick = tagged(obj, LockPickTag);
    OnTagOtherInteractable = tagged(obj, OtherInteractableTag);
}

bool Grim_RaycastManager::fire1() const {
    return engine().input().getButtonDown("Fire1");
}
bool Grim_RaycastManager::fire2() const {
    return engine().input().getButtonDown("Fire2");
}

void Grim_RaycastManager::actions() {
    const bool use = fire1();
    const bool look = fire2();

    if (ExaminingObject && look) leaveExamine();

    if (OnTagExamine) {
        auto* interact = on<Grim_InteractObject>(RaycastedExamineObj);
        if (look && !ExaminingObject && interact) {
            if (!interact->ExaminableObject)
                play(CantPickup, 1.0f);
            else
                enterExamine();
        }
        if (use && interact && !interact->Interactable) play(CantPickup, 1.0f);
    }

    if (!use) return;
    // What a use press does on each kind of thing the ray is on, in this order; most wait while an
    // object is being examined. Each row reads its flag when it is reached, so a row that starts or ends
    // the examine view is seen by the rows after it.
    struct UseAction {
        // A pointer to one of the OnTag members, read from the running instance in the loop below,
        // so the static table can name a flag whose value changes from frame to frame.
        bool Grim_RaycastManager::*on;
        bool blockedWhileExamining;
        void (*handler)(Grim_RaycastManager&);
    };
    using M = Grim_RaycastManager;
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr; written inside a member function, they may call the private handlers.
    static constexpr UseAction kUseActions[] = {
        {&M::OnTagPaper, true, [](M& m) { m.togglePaperNote(); }},
        {&M::OnTagDoor, true, [](M& m) { m.useDoor(); }},
        {&M::OnTagFlashlight, true, [](M& m) { m.takePickup("HasFlashlight"); }},
        {&M::OnTagCube, true, [](M& m) { m.takeItem("Cube", m.CubeTag); }},
        {&M::OnTagLockPick, true, [](M& m) { m.takeItem("LockPick", m.LockPickTag); }},
        {&M::OnTagOtherInteractable, true,
         [](M& m) { m.takeItem("Other Interactable object", m.OtherInteractableTag); }},
        {&M::OnTagLamp, true, [](M& m) { m.switchLamp(); }},
        {&M::OnTagPlayAudio, false, [](M& m) { m.playHitSound(); }},
        {&M::OnTagSecurityCam, false, [](M& m) { m.useSecurityMonitor(); }},
        {&M::OnTagFood, false, [](M& m) { m.eat(); }},
        {&M::OnTagFlashlightBattery, true, [](M& m) { m.takeBattery(); }},
        {&M::OnTagTelecamera, true, [](M& m) { m.takeCamera(); }},
        {&M::OnTagKey, true, [](M& m) { m.takeKey(); }},
    };
    // While ExaminingObject is true, a press with OnTagPaper set is skipped because its row is
    // blocked, but one with OnTagFood set still reaches eat. The loop has no break, so it doesn't
    // stop at the first row that runs.
    for (const UseAction& a : kUseActions)
        if (this->*a.on && !(a.blockedWhileExamining && ExaminingObject)) a.handler(*this);
}

// ---- the use actions ------------------------------------------------------------------------------

void Grim_RaycastManager::togglePaperNote() {
    // The note's own alpha tells whether it is open. Only exactly 0 counts as closed: at 0.3,
    // part-way through a fade, a press goes to closeNote, and so does a note with no CanvasGroup.
    auto* group = on<CanvasGroup>(targetPaperNote);
    if (group && group->alpha() == 0.0f)
        openNote();
    else
        closeNote();
    playRandom(PaperPickup, pickupVolume);
}

void Grim_RaycastManager::takePickup(const char* playerMessage) {
    if (auto* p = Player.get()) p->sendMessage(playerMessage);
    removeHit();
    playRandom(GeneralPickup, pickupVolume);
}

// The toast comes before removeHit because it reads the item's name from the hit object. The tag
// passed on is the configured string, so changing CubeTag in a scene also changes what
// OnItemEquipped receives.
void Grim_RaycastManager::takeItem(const char* line, const std::string& tag) {
    engine().log().info(line);
    if (auto* gm = m_Gm.get()) gm->OnItemEquipped(tag);
    toastPickup();
    removeHit();
    playRandom(GeneralPickup, pickupVolume);
}

void Grim_RaycastManager::switchLamp() {
    if (GameObject* lamp = RaycastedLamp.get()) {
        auto* l = lamp->getComponent<Grim_SwitchableLamp>();
        lamp->sendMessage(l && l->isOn ? "SwitchOff" : "SwitchOn");
    }
}

void Grim_RaycastManager::playHitSound() {
    if (auto* sound = on<Grim_PlayableAudio>(raycasted_obj); sound && !sound->isPlaying)
        raycasted_obj.get()->sendMessage("PlaySound");
}

// AddBattery is sent on every press that gets here, but the battery leaves the world, with its
// sound, only if five_battery is false afterwards; otherwise it stays for a later press.
void Grim_RaycastManager::takeBattery() {
    if (auto* p = Player.get()) p->sendMessage("AddBattery");
    if (!Grim_Flashlight::five_battery) {
        removeHit();
        playRandom(GeneralPickup, pickupVolume);
    }
}

void Grim_RaycastManager::takeCamera() {
    if (auto* cam = on<Grim_DigitalCamera>(Player)) cam->HasCamera = true;
    takePickup("ShowPickedText");
}

void Grim_RaycastManager::takeKey() {
    engine().log().info("Key picked up");
    // Every key taken counts in the player's key manager (key icon, count and "picked" text), in
    // every level, whatever the level's own key-picked list does.
    if (auto* keys = on<Grim_KeyManager>(Player)) keys->AddKey();
    if (auto* gm = m_Gm.get()) gm->OnItemEquipped(KeyTag);
    toastPickup();
    removeHit();
    playRandom(KeyPickup, pickupVolume);
}

void Grim_RaycastManager::prompt() {
    // The flags date from tagRays, before actions ran, so on the frame an item is taken the
    // manager still hears that the ray is on it; the next frame's ray decides afresh.
    GameManager* gm = m_Gm.get();
    if (!gm) return;
    if (OnTagKey || OnTagLockPick || OnTagOtherInteractable)
        gm->RayOnInteractableObject();
    else
        gm->RayNotOnInteractableObject();
}

// ---- the examine view ------------------------------------------------------------------------------

void Grim_RaycastManager::enterExamine() {
    auto* interact = on<Grim_InteractObject>(RaycastedExamineObj);
    if (!interact) return;
    hideCameraOverlay();
    // Only an item not yet examined starts the reveal. The sequence checks ExaminingObject after
    // its wait, so the flag has to be set by then or the name isn't revealed.
    if (!interact->Examined) startSequence("RevealExamined", RevealExamined());
    suspendBody();
    fadeIcon(examineEyeIcon.get(), true);
    ShowExaminingInfoGui = true;
    ExaminingObject = true;
    engine().input().setPointerVisible(true);
    engine().input().setPointerLocked(false);
    if (auto* blur = inChildren<Grim_BlurEffect>(Player)) blur->setEnabled(true);
    setControllerEnabled(false);
    GameObject* closeUp = interact->ExaminableObject.get();
    bringCloseUpToTheEye(closeUp);
    if (auto* turn = inChildren<Grim_ExamineRotation>(Player)) {
        turn->setEnabled(true);
        turn->target = Ref<GameObject>(closeUp);
    }
    if (closeUp) closeUp->setActive(true);
    // The real item is hidden while its model is shown. RaycastedExamineObj must keep pointing at
    // it, since leaveExamine uses that reference to bring it back.
    if (GameObject* item = RaycastedExamineObj.get()) item->setActive(false);
    if (auto* zoom = inChildren<Grim_DigitalCameraZoom>(Player)) zoom->canZoom = false;
    if (auto* p = Player.get()) p->sendMessage("ZoomOut");
}

// A close-up model kept inside the item it shows (the examinable prefabs carry theirs so, at the item's
// own size) would go dark with the item when the view hides it, and stand where the item stood: it is
// taken under the camera, in front of the eye, its scale now in metres. It stays there for the next look.
void Grim_RaycastManager::bringCloseUpToTheEye(GameObject* closeUp) {
    GameObject* item = RaycastedExamineObj.get();
    GameObject* eye = gameObject().parent();
    // The move happens once per model: after the first look its parent is the eye, isChildOf is
    // false and later calls return here. A close-up stored outside its item isn't moved at all.
    if (!closeUp || !item || !eye || !closeUp->isChildOf(*item)) return;
    closeUp->setParent(eye, false);
    closeUp->transform().setLocalPosition({0, 0, kCloseUpDistance});
}

void Grim_RaycastManager::leaveExamine() {
    showCameraOverlay();
    resumeBody();
    fadeIcon(examineEyeIcon.get(), false);
    ExaminingObject = false;
    ShowExaminingInfoGui = false;
    setControllerEnabled(true);
    if (auto* turn = inChildren<Grim_ExamineRotation>(Player)) {
        turn->setEnabled(false);
        turn->target.reset();
    }
    if (auto* interact = on<Grim_InteractObject>(RaycastedExamineObj))
        if (GameObject* closeUp = interact->ExaminableObject.get()) closeUp->setActive(false);
    if (GameObject* item = RaycastedExamineObj.get()) item->setActive(true);
    auto* cam = on<Grim_DigitalCamera>(Player);
    // Zoom goes back by camera state: a working camera in use frees Grim_DigitalCameraZoom, no
    // camera in use frees Grim_MouseZoom below, and a broken camera in use frees neither.
    if (cam && cam->UsingCamera && !cam->broken)
        if (auto* zoom = inChildren<Grim_DigitalCameraZoom>(Player)) zoom->canZoom = true;
    if (auto* blur = inChildren<Grim_BlurEffect>(Player)) blur->setEnabled(false);
    if (!cam || !cam->UsingCamera)
        if (auto* zoom = inChildren<Grim_MouseZoom>(Player)) zoom->canZoom = true;
}

// Reveals an item's name RevealWait seconds after it is first examined. If the view is closed when
// the wait ends, the sequence stops with Examined still false, so the next look starts a new wait.
Sequence Grim_RaycastManager::RevealExamined() {
    co_await waitSeconds(RevealWait);
    if (!ExaminingObject) co_return;
    auto* interact = on<Grim_InteractObject>(RaycastedExamineObj);
    if (!interact) co_return;
    setItemName(interact->ItemName);
    interact->Examined = true;
    playRandom(ExaminedReveal, revealVolume);
    // The item itself is hidden now, so mainRay can't be relied on to raise this flag; set here,
    // it lets the next updateItemNameFade fade the name in.
    FadeInteractInfoGUI = true;
}

// ---- notes -----------------------------------------------------------------------------------------

void Grim_RaycastManager::openNote() {
    // Reading holds the player still much as examining does: body effects suspended, overlay
    // hidden, controller off, pointer free. ReadingPaper is static so that other props can test
    // for it.
    suspendBody();
    hideCameraOverlay();
    ReadingPaper = true;
    if (auto* p = Player.get()) p->sendMessage("ZoomOut");
    if (auto* zoom = inChildren<Grim_DigitalCameraZoom>(Player)) zoom->canZoom = false;
    engine().input().setPointerVisible(true);
    engine().input().setPointerLocked(false);
    fadeIcon(targetPaperNote.get(), true);
    setControllerEnabled(false);
}

void Grim_RaycastManager::closeNote() {
    restoreZoomAfterView();
    resumeBody();
    ReadingPaper = false;
    if (auto* cam = on<Grim_DigitalCamera>(Player)) {
        if (auto* g = on<CanvasGroup>(cam->CameraUI)) g->setAlpha(1);
        if (cam->UsingCamera && cam->broken) {
            if (auto* g = on<CanvasGroup>(cam->brokenGUI)) g->setAlpha(1);
            if (auto* e = cam->camera_effect.get()) e->setEnabled(true);
        }
    }
    fadeIcon(targetPaperNote.get(), false);
    setControllerEnabled(true);
}

// ---- doors, monitors, food -------------------------------------------------------------------------

void Grim_RaycastManager::useDoor() {
    GameObject* door = doorRaycasted.get();
    if (!door) return;
    // The ray may hit a part of the door while the Grim_DynamicObject sits on a parent, so the
    // state is looked up through the parents and the messages are sent upwards from the part that
    // was hit.
    auto* d = door->getComponentInParent<Grim_DynamicObject>();
    if (!d) return;
    // Flag by flag, each read when its turn comes: more than one message can go out.
    if (d->Jammed) door->sendMessageUpwards("doorJammed");
    if (d->Free) door->sendMessageUpwards("doorOpenClose");
    if (d->Locked) door->sendMessageUpwards("doorLocked");
    if (d->wasLocked) door->sendMessageUpwards("removeWasLocked");
}

// Toggles the monitor view on the static UsingSecurityCam. The controller is off during the view
// but the ray keeps running, so a second press on the same monitor takes the first branch and ends
// it.
void Grim_RaycastManager::useSecurityMonitor() {
    GameObject* monitorObj = raycasted_obj.get();
    if (!monitorObj) return;
    auto* monitor = monitorObj->getComponent<Grim_SecurityMonitor>();
    auto* cam = on<Grim_DigitalCamera>(Player);
    auto* zone = monitorObj->getComponent<Grim_HidingZone>();
    auto* hiding = on<Grim_Hiding>(Player);
    if (UsingSecurityCam) {
        UsingSecurityCam = false;
        setControllerEnabled(true);
        if (monitor) monitor->EndCam();
        showCameraOverlay();
        if (cam && cam->nv_Enabled)
            if (auto* l = cam->nv_light.get()) l->setEnabled(true);
        restoreZoomAfterView();
        if (zone && !zone->HaveTrigger && hiding) hiding->OffHide(zone->ShowGUI);
        return;
    }
    if (auto* inv = gameObject().getComponentInParent<Grim_SimpleInventory>()) inv->close();
    // The camera's nv_light goes off for the view. Both directions test nv_Enabled, so a light
    // whose flag is false isn't switched on when the view ends.
    if (cam && cam->nv_Enabled)
        if (auto* l = cam->nv_light.get()) l->setEnabled(false);
    if (zone && !zone->HaveTrigger && hiding) hiding->OnHide(zone->ShowGUI);
    UsingSecurityCam = true;
    setControllerEnabled(false);
    if (monitor) monitor->StartCam();
    hideCameraOverlay();
    if (auto* p = Player.get()) p->sendMessage("ZoomOut");
    if (auto* zoom = inChildren<Grim_DigitalCameraZoom>(Player)) zoom->canZoom = false;
}

// Ends the monitor view without a use press; it is registered below as an operation. The monitor
// comes from raycasted_obj, so the ray doesn't have to be on it any more.
void Grim_RaycastManager::CloseCam() {
    UsingSecurityCam = false;
    setControllerEnabled(true);
    if (auto* monitor = on<Grim_SecurityMonitor>(raycasted_obj)) monitor->EndCam();
    showCameraOverlay();
    restoreZoomAfterView();
}

// Gives back the zoom that fits the camera state. No camera, or one not in use: Grim_MouseZoom is
// enabled and freed. Camera in use and working: Grim_DigitalCameraZoom is freed. Camera in use but
// broken: neither.
void Grim_RaycastManager::restoreZoomAfterView() {
    auto* cam = on<Grim_DigitalCamera>(Player);
    if (!cam || !cam->UsingCamera) {
        if (auto* zoom = inChildren<Grim_MouseZoom>(Player)) {
            zoom->setEnabled(true);
            zoom->canZoom = true;
        }
    } else if (!cam->broken) {
        if (auto* zoom = inChildren<Grim_DigitalCameraZoom>(Player)) zoom->canZoom = true;
    }
}

// Harmful food does its damage at any health and is used up without a sound. Other food is refused
// at kFullHealth or above, and then stays in the world for later.
void Grim_RaycastManager::eat() {
    auto* food = on<Grim_Food>(raycasted_obj);
    auto* health = on<Grim_PlayerHealth>(Player);
    if (!food || !health) return;
    if (food->Harmful) {
        health->Damage(food->value);
        removeHit();
        return;
    }
    if (health->Health >= Grim_PlayerHealth::kFullHealth) return;
    health->Health += food->value;
    removeHit();
    playRandom(food->Sounds, food->SoundVolume);
}

// ---- shared steps ----------------------------------------------------------------------------------

void Grim_RaycastManager::suspendBody() {
    // The inventory is closed for good here: resumeBody doesn't reopen it.
    if (auto* inv = gameObject().getComponentInParent<Grim_SimpleInventory>()) inv->close();
    auto* bob = gameObject().getComponentInParent<Grim_HeadBob>();
    // Remembers whether the component was there. resumeBody reads hasHBob and hasPeak to decide
    // what to switch on again, so it has to follow a call of this method.
    hasHBob = bob != nullptr;
    if (bob) bob->setEnabled(false);
    auto* peak = gameObject().getComponentInParent<Grim_Peak>();
    hasPeak = peak != nullptr;
    if (peak) peak->setEnabled(false);
    if (auto* stamina = on<Grim_Stamina>(Player)) stamina->busy = true;
}

void Grim_RaycastManager::resumeBody() {
    if (hasHBob)
        if (auto* bob = gameObject().getComponentInParent<Grim_HeadBob>()) bob->setEnabled(true);
    if (hasPeak)
        if (auto* peak = gameObject().getComponentInParent<Grim_Peak>()) peak->setEnabled(true);
    if (auto* stamina = on<Grim_Stamina>(Player)) stamina->busy = false;
}

// Hides the overlay by alpha and leaves UsingCamera as it is, so showCameraOverlay can tell from
// the same flags what to bring back. A broken camera has two more parts to hide, brokenGUI and
// camera_effect.
void Grim_RaycastManager::hideCameraOverlay() {
    auto* cam = on<Grim_DigitalCamera>(Player);
    if (!cam || !cam->UsingCamera) return;
    if (auto* g = on<CanvasGroup>(cam->CameraUI)) g->setAlpha(0);
    if (cam->broken) {
        if (auto* g = on<CanvasGroup>(cam->brokenGUI)) g->setAlpha(0);
        if (auto* e = cam->camera_effect.get()) e->setEnabled(false);
    }
}

void Grim_RaycastManager::showCameraOverlay() {
    auto* cam = on<Grim_DigitalCamera>(Player);
    if (!cam || !cam->UsingCamera) return;
    if (auto* g = on<CanvasGroup>(cam->CameraUI)) g->setAlpha(1);
    if (cam->broken) {
        if (auto* g = on<CanvasGroup>(cam->brokenGUI)) g->setAlpha(1);
        if (auto* e = cam->camera_effect.get()) e->setEnabled(true);
    }
}

void Grim_RaycastManager::setControllerEnabled(bool on) {
    // The hp:: is needed: inside this function the parameter hides the helper template of the same
    // name.
    if (auto* fpc = hp::on<FirstPersonController>(Player)) fpc->setEnabled(on);
}

void Grim_RaycastManager::setItemName(const std::string& text) {
    if (auto* t = on<UiText>(ItemNameText)) t->text = text;
}

void Grim_RaycastManager::fadeIcon(GameObject* icon, bool in) {
    if (!icon) return;
    if (auto* f = icon->getComponent<Grim_UIFade>()) {
        if (in)
            f->FadeIn();
        else
            f->FadeOut();
    }
}

void Grim_RaycastManager::toastPickup() {
    // Has to run before removeHit, since the name is read from the hit object. With an empty
    // ItemName, an object named Key_2 is announced as Key_2.
    GameObject* obj = hitObject();
    if (!obj) return;
    auto* interact = obj->getComponent<Grim_InteractObject>();
    const std::string name = interact && !interact->ItemName.empty() ? interact->ItemName : obj->name();
    if (GameObject* toast = engine().find(kPickupToastName))
        if (auto* t = toast->getComponent<PickupToast>()) t->Show(name);
}

void Grim_RaycastManager::removeHit() {
    if (GameObject* obj = hitObject()) engine().removeObject(*obj);
}

// The sounds of this class share the one AudioSource on this object, so a new clip takes the place
// of the one before, and removing a picked-up item doesn't cut its sound off. An empty path or a
// missing source means silence.
void Grim_RaycastManager::play(const std::string& clip, float volume) {
    if (clip.empty()) return;
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    source->setClip(clip);
    source->volume = volume;
    source->play();
}

void Grim_RaycastManager::playRandom(const std::vector<std::string>& clips, float volume) {
    if (clips.empty()) return;
    const int i = engine().random().range(0, static_cast<int>(clips.size()));
    play(clips[static_cast<size_t>(i)], volume);
}

void Grim_RaycastManager::reflect(ClassBuilder<Grim_RaycastManager>& c) {
    using R = Grim_RaycastManager;
    // Scenes refer to members by these strings, so renaming a member should leave its string as it
    // is. The three static flags and hit aren't registered, so they can't be set this way.
    c.field("normal_Crosshair", &R::normal_Crosshair)
        .field("interact_Crosshair", &R::interact_Crosshair)
        .field("distance", &R::distance)
        .field("layerMaskInteract", &R::layerMaskInteract)
        .field("RayGizmoColor", &R::RayGizmoColor)
        .field("KeyTag", &R::KeyTag)
        .field("FlashlightTag", &R::FlashlightTag)
        .field("FlashlightBatteryTag", &R::FlashlightBatteryTag)
        .field("DoorTag", &R::DoorTag)
        .field("PaperTag", &R::PaperTag)
        .field("TelecameraTag", &R::TelecameraTag)
        .field("LampTag", &R::LampTag)
        .field("ExamineTag", &R::ExamineTag)
        .field("PlayAudioTag", &R::PlayAudioTag)
        .field("SecurityCamTag", &R::SecurityCamTag)
        .field("FoodTag", &R::FoodTag)
        .field("CubeTag", &R::CubeTag)
        .field("LockPickTag", &R::LockPickTag)
        .field("OtherInteractableTag", &R::OtherInteractableTag)
        .field("KeyPickup", &R::KeyPickup)
        .field("GeneralPickup", &R::GeneralPickup)
        .field("PaperPickup", &R::PaperPickup)
        .field("ExaminedReveal", &R::ExaminedReveal)
        .field("CantPickup", &R::CantPickup)
        .field("pickupVolume", &R::pickupVolume)
        .field("revealVolume", &R::revealVolume)
        .field("OnTagKey", &R::OnTagKey)
        .field("OnTagFlashlight", &R::OnTagFlashlight)
        .field("OnTagFlashlightBattery", &R::OnTagFlashlightBattery)
        .field("OnTagDoor", &R::OnTagDoor)
        .field("OnTagPaper", &R::OnTagPaper)
        .field("OnTagTelecamera", &R::OnTagTelecamera)
        .field("OnTagLamp", &R::OnTagLamp)
        .field("OnTagExamine", &R::OnTagExamine)
        .field("OnTagPlayAudio", &R::OnTagPlayAudio)
        .field("OnTagSecurityCam", &R::OnTagSecurityCam)
        .field("OnTagFood", &R::OnTagFood)
        .field("OnTagCube", &R::OnTagCube)
        .field("OnTagLockPick", &R::OnTagLockPick)
        .field("OnTagOtherInteractable", &R::OnTagOtherInteractable)
        .field("Player", &R::Player)
        .field("doorRaycasted", &R::doorRaycasted)
        .field("targetPaperNote", &R::targetPaperNote)
        .field("raycasted_obj", &R::raycasted_obj)
        .field("RaycastedLamp", &R::RaycastedLamp)
        .field("RaycastedExamineObj", &R::RaycastedExamineObj)
        .field("ShowExaminingInfoGui", &R::ShowExaminingInfoGui)
        .field("RevealWait", &R::RevealWait)
        .field("ItemNameText", &R::ItemNameText)
        .field("FadeInteractInfoGUI", &R::FadeInteractInfoGUI)
        .field("examineEyeIcon", &R::examineEyeIcon)
        .field("hasPeak", &R::hasPeak)
        .field("hasHBob", &R::hasHBob)
        .field("m_Gm", &R::m_Gm)
        .op("CloseCam", &R::CloseCam);
}

}  // namespace hp
