// The player's look zoom: while the zoom button is held the view narrows to `zoomFov`; letting go (or
// the message "ZoomOut", sent when the examine, note or monitor view opens) brings the normal angle
// back at once. `canZoom` off refuses zooming in.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Camera;

class Grim_MouseZoom : public Script {
  public:
    bool canZoom = true;
    bool zooming = false;
    Ref<Camera> targetCamera;  // default: the first camera on this object or in its children
    float normalFov = 65;      // taken from the camera when the component starts
    float zoomFov = 35;
    float zoomSpeed = 120;  // degrees of field of view per second while zooming in
    std::string zoomButton = "Zoom";

    void ZoomIn();
    void ZoomOut();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_MouseZoom>& c);
};

}  // namespace hp
