// A desktop key that presses an on-screen button: Escape pauses the level and resumes it again. When the key
// goes down, the first of `buttons` that can be clicked now (active, interactable, not covered) is clicked,
// as if the player had tapped it; the others are left alone, so one key can serve a pair like pause and
// resume.
#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class KeyShortcut : public Script {
  public:
    std::string key = "Escape";
    std::vector<Ref<GameObject>> buttons;

    void onUpdate() override;

    static void reflect(ClassBuilder<KeyShortcut>& c) {
        c.field("key", &KeyShortcut::key).field("buttons", &KeyShortcut::buttons);
    }
};

}  // namespace hp
