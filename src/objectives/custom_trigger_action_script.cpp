/*
 * Answers colliders by tag and pages through hint texts, two jobs that share the object but not
 * their state. Entering and leaving go through activates before a list is invoked, while
 * UpdatePointText moves text_Index forward and hands the new page to the panel's typer. The
 * UIController is needed just for the button sound, so paging works without it.
 */
#include "objectives/custom_trigger_action_script.h"

#include <algorithm>

#include "common/names.h"
#include "level/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "world/auto_type.h"

namespace hp {

void CustomTriggerActionScript::onCreate() {
    if (GameObject* hudObject = engine().findIncludingInactive(names::kUIController))
        uicontroller = Ref<UIController>(hudObject->getComponent<UIController>());
}

UIController* CustomTriggerActionScript::hud() {
    // Tries the search again if onCreate found no controller, for instance because it did not
    // exist yet.
    if (!uicontroller) onCreate();
    return uicontroller.get();
}

bool CustomTriggerActionScript::activates(const Collider& other) const {
    const std::string& tag = other.gameObject().tag();
    // Tags must match exactly, and with an empty activatorTags nothing activates the zone.
    return std::find(activatorTags.begin(), activatorTags.end(), tag) != activatorTags.end();
}

void CustomTriggerActionScript::onTriggerEnter(Collider& other) {
    if (!activates(other)) return;
    TriggerEnter_Events.invoke();
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->play();
}

void CustomTriggerActionScript::onTriggerLeave(Collider& other) {
    if (activates(other)) TriggerExit_Events.invoke();
}

AutoType* CustomTriggerActionScript::pageText() const {
    GameObject* panel = PointUI.get();
    GameObject* text = panel ? panel->findChild(names::kPointText) : nullptr;
    return text ? text->getComponent<AutoType>() : nullptr;
}

void CustomTriggerActionScript::UpdatePointText() {
    if (UIController* ui = hud())
        if (auto* source = ui->gameObject().getComponent<AudioSource>()) source->playOneShot(ui->buttonPress);
    AutoType* typer = pageText();
    if (typer) typer->StopTyping();
    // The size is cast to int before subtracting, so an empty list gives -1 and the method returns
    // below instead of indexing. With three pages, presses move text_Index from 0 to 1 and then 2,
    // where "Next" is hidden; a further press only stops the typing.
    const int lastPage = static_cast<int>(PointText.size()) - 1;
    if (text_Index >= lastPage) return;
    ++text_Index;
    if (typer) typer->Type(PointText[static_cast<size_t>(text_Index)]);
    if (text_Index == lastPage)
        if (GameObject* panel = PointUI.get())
            if (GameObject* next = panel->findChild(names::kNext)) next->setActive(false);
}

void CustomTriggerActionScript::reflect(ClassBuilder<CustomTriggerActionScript>& c) {
    c.field("PointUI", &CustomTriggerActionScript::PointUI)
        .field("PointText", &CustomTriggerActionScript::PointText)
        .field("text_Index", &CustomTriggerActionScript::text_Index)
        .field("activatorTags", &CustomTriggerActionScript::activatorTags)
        .field("TriggerEnter_Events", &CustomTriggerActionScript::TriggerEnter_Events)
        .field("TriggerExit_Events", &CustomTriggerActionScript::TriggerExit_Events)
        .field("uicontroller", &CustomTriggerActionScript::uicontroller)
        .op("UpdatePointText", &CustomTriggerActionScript::UpdatePointText);
}

}  // namespace hp
