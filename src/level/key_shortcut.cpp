#include "level/key_shortcut.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace hp {

void KeyShortcut::onUpdate() {
    if (key.empty() || !engine().input().getKeyDown(key)) return;
    UiSystem* ui = engine().system<UiSystem>();
    if (!ui) return;
    for (auto& b : buttons)
        if (GameObject* button = b.get(); button && ui->clickButton(*button)) return;
}

}  // namespace hp
