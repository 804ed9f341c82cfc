// The HUD's fit to the device the player is using, every frame:
// - the pointer locks (hidden, mouse look) while a level plays with nothing open over it, and is free
//   while any of `panels` is open, the time is stopped, the player examines, reads or watches a monitor,
//   or the last input came from a touch screen;
// - the `touchOnly` objects (the pads, the interact, run and throw buttons) show for touch input and
//   fade out, letting touches through (a script's click still works), for keyboard, mouse and pad; each
//   needs a CanvasGroup;
// - while the examine view is open, the controls that do nothing in it are put away and come back as
//   they were when it closes (`CloseUpControls`); the look pad, which turns the close-up, takes the
//   free pointer there too, so the model is dragged round with the mouse;
// - `keyHint` shows the desktop key of the interact button ("E  Use") while `interactButton` is up
//   and the player is not on a touch screen.
#pragma once

#include <string>
#include <vector>

#include "level/close_up_controls.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class DesktopHud : public Script {
  public:
    std::vector<Ref<GameObject>> panels;
    std::vector<Ref<GameObject>> touchOnly;
    Ref<GameObject> interactButton;
    Ref<GameObject> keyHint;  // a UiText

    // Whether the pointer should be locked now (also what onUpdate applies).
    bool wantsPointerLock() const;

    void onUpdate() override;
    void onDisable() override;
    static void reflect(ClassBuilder<DesktopHud>& c);

  private:
    CloseUpControls closeUp_;
};

// "E  Use": the hint for an action from the player's bindings (pad button on a pad, else the key).
std::string keyHintText(const struct PlayerSettings& settings, const std::string& action, bool pad);

}  // namespace hp
