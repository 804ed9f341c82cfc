#include "level/panel_cover.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"

namespace hp {

namespace {
// A canvas laid out on its own (not inside another canvas), on, sorted above the panels' canvas, and
// holding something to press (a button or a touch pad): such a canvas would draw its controls over the
// panel and take the touches meant for it. A canvas that only shows (a counter) keeps showing.
bool coversPanels(const Canvas& canvas, const Canvas* hud) {
    if (&canvas == hud || !canvas.isActiveAndEnabled()) return false;
    if (canvas.sortOrder <= (hud ? hud->sortOrder : 0)) return false;
    const GameObject& root = canvas.gameObject();
    const GameObject* parent = root.parent();
    if (parent && parent->getComponentInParent<Canvas>()) return false;
    return root.getComponentInChildren<UiButton>(true) || root.getComponentInChildren<TouchPad>(true);
}
}  // namespace

void PanelCover::update(Engine& engine, bool panelOpen, const Canvas* hud, GameObject* controls) {
    if (panelOpen) {
        // Looked for again every covered frame: something switched on under an open panel (a hint page
        // opened by a trigger as the level ends) is hidden too. The game stands still meanwhile.
        hideWhatShows(engine, hud, controls);
        covering_ = true;
    } else if (covering_) {
        bringBack();
        covering_ = false;
    }
}

void PanelCover::hideWhatShows(Engine& engine, const Canvas* hud, GameObject* controls) {
    for (Canvas* canvas : engine.findComponents<Canvas>()) {
        if (!coversPanels(*canvas, hud)) continue;
        canvas->setEnabled(false);
        const bool known = std::any_of(hiddenCanvases_.begin(), hiddenCanvases_.end(),
                                       [&](const Ref<Canvas>& c) { return c.get() == canvas; });
        if (!known) hiddenCanvases_.emplace_back(canvas);
    }
    if (controls && controls->activeSelf()) {
        controls->setActive(false);
        hiddenControls_ = Ref<GameObject>(controls);
    }
}

void PanelCover::bringBack() {
    for (const Ref<Canvas>& c : hiddenCanvases_)
        if (Canvas* canvas = c.get()) canvas->setEnabled(true);
    hiddenCanvases_.clear();
    if (GameObject* controls = hiddenControls_.get()) controls->setActive(true);
    hiddenControls_ = nullptr;
}

}  // namespace hp
