// The layout of one UI element inside its parent's rectangle: anchors, pivot, position and size delta.
// The object's Transform still carries the hierarchy (and its local scale scales the element about its
// pivot); the UI ignores the Transform's position and rotation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_rect.h"

namespace hp {

class RectTransform : public Component {
  public:
    // Fractions of the parent's rectangle the element's corners hang from (0,0 bottom left, 1,1 top right).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point of the element (as fractions of its own size) that sits at the anchored position.
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor point (the anchor rectangle's pivot-weighted point).
    Vec2 anchoredPosition;
    // Size added to the anchor rectangle's size (with point anchors, the element's size).
    Vec2 sizeDelta{100, 100};

    // The element's rectangle inside `parent`, before any scale.
    CanvasRect layout(const CanvasRect& parent) const;

    // Convenience for code that builds UI: point anchors at `anchor` with this size and position.
    void place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivotPoint = {0.5f, 0.5f});
    // Stretches over the whole parent, inset by nothing.
    void stretch();

    static void reflect(ClassBuilder<RectTransform>& c);
};

// The same computation for plain values (used by the layout walk and by tests).
CanvasRect layoutRect(const CanvasRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 anchoredPosition, Vec2 sizeDelta);

}  // namespace hp
