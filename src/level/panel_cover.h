// While one of the level's panels is open, nothing to press may draw over it or catch a touch meant for
// it. The HUD's own touch controls are on the panels' canvas, under them, and pausing and the level's end
// switch them off; what is hidden here are the canvases sorted above the HUD's. Over the pause and end
// panels those that hold something to press (the throw button with its aiming square, hint pages) are
// hidden, and counters on canvases of their own keep showing (the completion panel's "6 / 6"); over the
// title card, the opening's black fade, the task intro and the loading screen, which fill the screen, all
// of them are, except the opening cutscenes' own canvases: their captions and the lines typed on the black
// screen are meant to show over the fade (a cutscene canvas with something to press still hides under the
// pause and end panels). A hidden canvas is switched off (its scripts run on); once no panel is open any
// more, those that were showing come back, and only those.
#pragma once

#include <vector>

#include "platform/core/ref.h"

namespace hp {

class Canvas;
class Engine;
class GameObject;

class PanelCover {
  public:
    enum class Panel {
        None,        // in play
        Window,      // the pause panel or an end panel: a window over the level
        FullScreen,  // the title card, the opening's fade, the task intro or the loading screen
    };

    // Once a frame, after the frame's updates, with the panel open now. `hud` is the panels' canvas.
    void update(Engine& engine, Panel open, const Canvas* hud);
    bool covering() const { return covering_; }
    // The objects the opening cutscenes show; a canvas holding one is the cutscenes' own.
    void keepShowingOverFullScreen(const std::vector<GameObject*>& story);

  private:
    struct Candidate {
        Ref<Canvas> canvas;
        bool pressable = false;  // holds a button or a touch pad
        bool story = false;      // one of the opening cutscenes' canvases
    };
    void findCandidates(Engine& engine, const Canvas* hud);
    void bringBack();
    bool holdsStory(const GameObject& root) const;

    bool covering_ = false;
    // The canvases above the HUD, found (active or not) when a panel opens, so that one switched on
    // under an open panel is hidden too without searching the scene every frame.
    std::vector<Candidate> candidates_;
    std::vector<Ref<Canvas>> hidden_;
    std::vector<Ref<GameObject>> story_;
};

}  // namespace hp
