/*
 * Turns anchors, pivot, position and size delta into a rectangle in the parent's coordinates. The
 * component's layout passes its fields to the free function, and place and stretch only set those
 * fields, so they show at the next layout.
 */
#include "platform/ui/rect_transform.h"

namespace hp {

CanvasRect layoutRect(const CanvasRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 anchoredPosition, Vec2 sizeDelta) {
    const float minX = parent.x + anchorMin.x * parent.width;
    const float maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height;
    const float maxY = parent.y + anchorMax.y * parent.height;
    // Point anchors at 0.5 in a parent 1000 wide, with size delta 100, position 10 and pivot 0.5,
    // give width 100, pivot at 510 and left edge at 460.
    const float width = (maxX - minX) + sizeDelta.x;
    const float height = (maxY - minY) + sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

CanvasRect RectTransform::layout(const CanvasRect& parent) const {
    return layoutRect(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
    pivot = pivotPoint;
}

// The pivot is left alone: with no offset or size delta it cancels out, and the result is the
// parent's rectangle.
void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::reflect(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace hp
