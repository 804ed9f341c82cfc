// The touch HUD's examine button, which presses "Fire2" as F does on a keyboard: it is up, reading
// "EXAMINE", while the player looks at something with a close-up to show, and, reading "CLOSE", while
// the close-up is open, so a player on a touch screen can open the examine view and leave it again. It
// stays down while a note is read or a monitor watched, and once the level is over.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_RaycastManager;

class ExamineControl : public Script {
  public:
    Ref<GameObject> button;  // a UiButton whose virtual button is "Fire2"
    Ref<GameObject> label;   // its UiText
    std::string openText = "EXAMINE";
    std::string closeText = "CLOSE";

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<ExamineControl>& c);

  private:
    bool closeUpInView() const;
    bool levelOver() const;
    Ref<Grim_RaycastManager> ray_;
};

}  // namespace hp
