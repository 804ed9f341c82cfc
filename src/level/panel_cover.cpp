/*
 * Called with the panel open now, update gathers the canvases above the HUD when a panel opens and
 * switches off those that may not show over that kind of panel. It records each one it switches
 * off, and bringBack restores them from that record once no panel is open. The story objects must
 * be set before a panel opens, because each candidate's story flag is fixed when it is gathered.
 */
#include "level/panel_cover.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"

namespace hp {

void PanelCover::update(Engine& engine, Panel open, const Canvas* hud) {
    if (open == Panel::None) {
        if (covering_) bringBack();
        covering_ = false;
        return;
    }
    // Gathered once per opening: going straight from one panel to another keeps the list, and what
    // the first one hid stays hidden until Panel::None.
    if (!covering_) findCandidates(engine, hud);
    covering_ = true;
    for (const Candidate& c : candidates_) {
        Canvas* canvas = c.canvas.get();
        // A canvas that is already off is not recorded, so bringBack leaves it off.
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        if (open == Panel::Window && !c.pressable) continue;
        if (open == Panel::FullScreen && c.story) continue;
        canvas->setEnabled(false);
        hidden_.emplace_back(canvas);
    }
}

// Canvases laid out on their own (not inside another canvas) and sorted above the panels' canvas.
void PanelCover::findCandidates(Engine& engine, const Canvas* hud) {
    candidates_.clear();
    // Without a HUD canvas the threshold is 0, and only canvases with a positive sort order are
    // gathered.
    const int above = hud ? hud->sortOrder : 0;
    for (Canvas* canvas : engine.findComponents<Canvas>(true)) {
        if (canvas == hud || canvas->sortOrder <= above) continue;
        const GameObject& root = canvas->gameObject();
        const GameObject* parent = root.parent();
        if (parent && parent->getComponentInParent<Canvas>()) continue;
        // Inactive children count too, so a button switched on while the panel is open already
        // marks its canvas.
        const bool pressable =
            root.getComponentInChildren<UiButton>(true) || root.getComponentInChildren<TouchPad>(true);
        candidates_.push_back({Ref<Canvas>(canvas), pressable, holdsStory(root)});
    }
}

void PanelCover::keepShowingOverFullScreen(const std::vector<GameObject*>& story) {
    story_.clear();
    for (GameObject* o : story) story_.emplace_back(o);
}

bool PanelCover::holdsStory(const GameObject& root) const {
    // Climbs from each story object to the top; the root itself counts, and a vanished object is
    // passed over.
    for (const Ref<GameObject>& s : story_)
        for (const GameObject* o = s.get(); o; o = o->parent())
            if (o == &root) return true;
    return false;
}

void PanelCover::bringBack() {
    for (const Ref<Canvas>& c : hidden_)
        if (Canvas* canvas = c.get()) canvas->setEnabled(true);
    hidden_.clear();
    candidates_.clear();
}

}  // namespace hp
