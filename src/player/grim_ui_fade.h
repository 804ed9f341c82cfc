// Fades a piece of HUD (an icon, a line of text, a note panel) in or out through its canvas group.
// Other scripts only set the two request flags; the fader moves the group's alpha by the frame's game
// time while a flag is set, so a full fade takes one second and a set flag holds the element where it is.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class CanvasGroup;

class Grim_UIFade : public Script {
  public:
    Ref<CanvasGroup> Canvas_Group;  // taken from this object when the fader starts
    bool TextIn = false;
    bool TextOut = false;

    void FadeIn();
    void FadeOut();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_UIFade>& c);
};

}  // namespace hp
