// While the player looks at an item in the examine view, the on-screen controls that do nothing there
// are put away: the movement pad and the run button (the player stands still), the interact button
// (nothing is picked up or used from the close-up), the throw buttons and the aim pad (no throwing), and
// the crosshair, which would sit on the model. The look pad stays, since it turns the close-up, and so do
// the pause button and the examine button that closes the view.
//
// A control put away is faded out, lets touches through to what lies under it and presses nothing, not
// even a script's click, through a canvas group of its own (one is added where it has none). When the
// view closes each group gets back the values it had, so what was showing shows again and what was
// hidden for another reason (a desktop player's pads, an inactive button) stays as it was.
#pragma once

#include <vector>

#include "platform/core/ref.h"

namespace hp {

class CanvasGroup;
class Engine;
class GameObject;

class CloseUpControls {
  public:
    // Once a frame, with whether the examine view is open and the HUD's interact button.
    void update(Engine& engine, bool viewOpen, GameObject* interactButton);
    // Whether `obj` is a control put away now.
    bool hides(const GameObject& obj) const;
    bool stowing() const { return open_; }

  private:
    struct Stowed {
        Ref<CanvasGroup> group;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    void stow(GameObject& control);
    void bringBack();

    bool open_ = false;
    std::vector<Stowed> stowed_;
};

}  // namespace hp
