// The data the interaction raycast reads on the things the player can look at: the name shown once an
// item has been examined, whether it can be used, its close-up model; keys, notes and the marker that
// keeps an object's own light from lighting up as a highlight.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_InteractObject : public Script {
  public:
    std::string ItemName;
    bool Examined = false;
    bool Interactable = false;
    Ref<GameObject> ExaminableObject;  // the close-up model of the examine view

    static void reflect(ClassBuilder<Grim_InteractObject>& c) {
        c.field("ItemName", &Grim_InteractObject::ItemName)
            .field("Examined", &Grim_InteractObject::Examined)
            .field("Interactable", &Grim_InteractObject::Interactable)
            .field("ExaminableObject", &Grim_InteractObject::ExaminableObject);
    }
};

// A key; the door it belongs to is for the doors' own use.
class Grim_Key : public Script {
  public:
    Ref<GameObject> targetDoor;

    static void reflect(ClassBuilder<Grim_Key>& c) { c.field("targetDoor", &Grim_Key::targetDoor); }
};

// A readable note; its panel (a canvas group with a fader) opens and closes on the interact button.
class Grim_Note : public Script {
  public:
    Ref<GameObject> UI_Note;

    static void reflect(ClassBuilder<Grim_Note>& c) { c.field("UI_Note", &Grim_Note::UI_Note); }
};

// Marker: the object's light is not switched on as a highlight.
class Grim_WithNoEmission : public Script {};

}  // namespace hp
