/*
 * Puts this area's title into a shared text when a 2D area enters and empties it on leaving.
 * Entering areas are not filtered by name or tag, and without a titleText the events are just
 * logged.
 */
#include "objectives/change_level_description.h"

#include "platform/core/engine.h"
#include "platform/physics/area2d.h"
#include "platform/ui/ui_text.h"

namespace hp {

void ChangeLevelDescription::onTriggerEnter2D(Area2D& other) {
    engine().log().info(other.gameObject().name() + " entered " + gameObject().name() + ": " + title);
    if (UiText* text = titleText.get()) text->text = title;
}

void ChangeLevelDescription::onTriggerLeave2D(Area2D& other) {
    engine().log().info(other.gameObject().name() + " left " + gameObject().name());
    if (UiText* text = titleText.get()) text->text.clear();
}

void ChangeLevelDescription::reflect(ClassBuilder<ChangeLevelDescription>& c) {
    c.field("titleText", &ChangeLevelDescription::titleText).field("title", &ChangeLevelDescription::title);
}

}  // namespace hp
