// While one of the level's panels is open (the pause panel, the end panels, the title card, the task
// intro), no control may draw over it or catch a touch meant for it: the touch controls and every
// canvas sorted above the HUD's own that holds something to press (the throw button with its aiming
// square, hint pages) are hidden; once no panel is open any more, those that were showing come back, and
// only those. Counters on canvases of their own keep showing (the completion panel's "6 / 6").
#pragma once

#include <vector>

#include "platform/core/ref.h"

namespace hp {

class Canvas;
class Engine;
class GameObject;

class PanelCover {
  public:
    // Once a frame, after the frame's updates: `panelOpen` says whether a panel is open now. `hud` is the
    // canvas the panels are on; `controls` the touch controls.
    void update(Engine& engine, bool panelOpen, const Canvas* hud, GameObject* controls);
    bool covering() const { return covering_; }

  private:
    void hideWhatShows(Engine& engine, const Canvas* hud, GameObject* controls);
    void bringBack();

    bool covering_ = false;
    std::vector<Ref<Canvas>> hiddenCanvases_;
    Ref<GameObject> hiddenControls_;
};

}  // namespace hp
