// A button: pointer down, up and click as designer-wired event lists, a tint of its image by state, and
// optionally a virtual input button held while it is pressed (the HUD's interact button holds "Fire1").
// A click is a release over the same button that was pressed.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

class UiButton : public Component {
  public:
    using TriggerEvents = EventList;

    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    TriggerEvents onClick;
    TriggerEvents onPointerDown;
    TriggerEvents onPointerUp;
    std::string virtualButton;  // empty: none
    bool cancelButton = false;  // Escape or the pad's B presses it while its panel is on top (back, close)

    void SetInteractable(bool on) { interactable = on; }
    // Interactable, enabled, on an active object, and no canvas group above it locks it.
    bool usable() const;
    bool pressed() const { return pressCount_ > 0; }
    // The tint its image gets now.
    Color currentTint() const;

    // Pointer handling (the UI system, and the runner's click through UiSystem::clickButton).
    void pointerDown();
    void pointerUp();
    void click();
    // Drops a press without events (the button went away or was locked while held).
    void cancelPress();

    void onDisable() override;
    static void reflect(ClassBuilder<UiButton>& c);

  private:
    int pressCount_ = 0;
};

// True when no canvas group on `obj` or its ancestors is non-interactable.
bool groupsAllowInteraction(const GameObject& obj);

}  // namespace hp
