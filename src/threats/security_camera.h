// Security cameras: the sweep from side to side on the level's clock (as wide at every frame rate), the HUD
// tally of broken cameras (also used for egged students: "3 / 6"), and the monitor that shows a camera's
// view.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_SecurityCamera : public Script {
  public:
    float rotationAmount = 0;  // degrees of yaw per 60th of a second at the peak of the sweep

    // The frame length `rotationAmount` is given for.
    static constexpr float kSweepReferenceFrame = 1.0f / 60;

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_SecurityCamera>& c);
};

class CustomCameraCounter : public Script {
  public:
    Ref<GameObject> CounterUI;
    int noOfBrokenCams = 0;
    int totalCams = 6;

    void UpdateCounter();

    static void reflect(ClassBuilder<CustomCameraCounter>& c);
};

class Grim_SecurityMonitor : public Script {
  public:
    Ref<GameObject> CameraObj;
    Ref<GameObject> Player;
    Ref<GameObject> mainCam;
    bool hasHBob = false;
    bool hasPeak = false;
    bool hasAudioList = false;

    void StartCam();
    void EndCam();

    void onStart() override;

    static void reflect(ClassBuilder<Grim_SecurityMonitor>& c);
};

}  // namespace hp
