// The digital camera the player can pick up and hold up: its overlay on the HUD, a night-vision light,
// and a broken state (a glitching overlay) once the camera has been knocked. Its zoom lives on the
// camera rig as Grim_DigitalCameraZoom.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Light;
class Camera;
class Grim_GlitchEffect;
class Grim_UITextManager;

class Grim_DigitalCamera : public Script {
  public:
    bool HasCamera = false;
    bool UsingCamera = false;
    bool broken = false;
    bool BrokeIt = false;                  // request: the camera breaks at its next frame
    Ref<GameObject> CameraUI;              // the overlay (with a canvas group)
    Ref<GameObject> brokenGUI;             // the cracked-glass overlay (with a canvas group)
    Ref<Grim_GlitchEffect> camera_effect;  // glitch bars of a broken camera
    bool nv_Enabled = false;
    Ref<Light> nv_light;
    Ref<GameObject> infoText;  // HUD text with a fader for the pickup and refusal messages
    Ref<Grim_UITextManager> TextManager;

    void ShowPickedText();
    void UseCamera();    // holds the camera up or puts it away (refused without a camera)
    void NightVision();  // switches the night-vision light while the camera is up

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_DigitalCamera>& c);

  private:
    void applyOverlay();
    void say(const std::string& text);
    float textTimer_ = 0;
};

// The zoom of the held camera: eases the view's field of view between the normal and the zoomed
// angle. `canZoom` off refuses zooming in (the examine, note and monitor views switch it off).
class Grim_DigitalCameraZoom : public Script {
  public:
    bool canZoom = true;
    bool zoomed = false;
    Ref<Camera> targetCamera;  // default: the camera on this object or in its children
    float normalFov = 65;
    float zoomFov = 25;
    float zoomSpeed = 90;  // degrees of field of view per second

    void ZoomIn();
    void ZoomOut();
    void ToggleZoom();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_DigitalCameraZoom>& c);

  private:
    bool returning_ = false;  // easing back to the normal angle after a zoom
};

}  // namespace hp
