/*
 * Narrows the view step by step while zooming and restores it in one jump. The button and the
 * named calls share the same `zooming` flag, and onUpdate moves the angle only while it is set.
 */
#include "props/grim_mouse_zoom.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace hp {

void Grim_MouseZoom::onStart() {
    if (!targetCamera) targetCamera = Ref<Camera>(gameObject().getComponentInChildren<Camera>(true));
    // Replaces any configured normalFov, so ZoomOut returns to the angle the camera really started
    // with.
    if (auto* cam = targetCamera.get()) normalFov = cam->fieldOfView;
}

void Grim_MouseZoom::ZoomIn() {
    if (canZoom) zooming = true;
}

void Grim_MouseZoom::ZoomOut() {
    // Without a zoom in progress the angle is not touched, so repeated calls are harmless to other
    // users of the camera.
    const bool was = zooming;
    zooming = false;
    if (auto* cam = targetCamera.get(); cam && was) cam->fieldOfView = normalFov;
}

void Grim_MouseZoom::onUpdate() {
    if (!zoomButton.empty()) {
        Input& in = engine().input();
        if (in.getButtonDown(zoomButton)) ZoomIn();
        if (in.getButtonUp(zoomButton)) ZoomOut();
    }
    // Turning canZoom off in the middle of a zoom ends it on the next update.
    if (!canZoom && zooming) ZoomOut();
    Camera* cam = targetCamera.get();
    if (!cam || !zooming) return;
    // From 65 to 35 at 120 degrees per second takes a quarter of a second; max stops it at
    // zoomFov.
    cam->fieldOfView = std::max(zoomFov, cam->fieldOfView - zoomSpeed * engine().time().deltaTime);
}

void Grim_MouseZoom::reflect(ClassBuilder<Grim_MouseZoom>& c) {
    c.field("canZoom", &Grim_MouseZoom::canZoom)
        .field("zooming", &Grim_MouseZoom::zooming)
        .field("targetCamera", &Grim_MouseZoom::targetCamera)
        .field("normalFov", &Grim_MouseZoom::normalFov)
        .field("zoomFov", &Grim_MouseZoom::zoomFov)
        .field("zoomSpeed", &Grim_MouseZoom::zoomSpeed)
        .field("zoomButton", &Grim_MouseZoom::zoomButton)
        .op("ZoomIn", &Grim_MouseZoom::ZoomIn)
        .op("ZoomOut", &Grim_MouseZoom::ZoomOut);
}

}  // namespace hp
