#include "level/key_shortcut.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace hp {

void KeyShortcut::onUpdate() {
    if (key.empty() || !engine().input().getKeyDown(key)) return;
    UiSystem* ui = engine().system<UiSystem>();
    if (!ui) return;
    // Only a button the player could click now: one under a popup (the settings screen over the pause
    // panel) is left alone.
    for (auto& b : buttons) {
        GameObject* button = b.get();
        auto* ub = button ? button->getComponent<UiButton>() : nullptr;
        if (ub && ui->reachable(*ub) && ui->clickButton(*button)) return;
    }
}

}  // namespace hp
