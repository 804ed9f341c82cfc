/*
 * Adds the UI component types to the registry, each under a string equal to its class name.
 */
#include "platform/ui/register_ui.h"

#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"

namespace hp {

// The strings are independent of the C++ names: renaming a class leaves its registered name
// unchanged until the string is edited too, and scene files depend on these registrations.
void registerUiTypes(Registry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<RectTransform>("RectTransform");
    registry.add<UiText>("UiText");
    registry.add<UiImage>("UiImage");
    registry.add<UiButton>("UiButton");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<UiToggleTween>("UiToggleTween");
    registry.add<UiPositionTween>("UiPositionTween");
    registry.add<TouchPad>("TouchPad");
    registry.add<TouchControls>("TouchControls");
}

}  // namespace hp
