// Small HUD button behaviours: the run button, a button that rests for a few seconds after a press,
// and a button that opens a web page.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class FirstPersonController;

class RunningButtonScript : public Script {
  public:
    Ref<FirstPersonController> player;  // on "Player", found when the button starts

    void OnRunButtonDown();
    void OnRunButtonUp();

    void onStart() override;

    static void reflect(ClassBuilder<RunningButtonScript>& c);
};

class HideForSecondsScript : public Script {
  public:
    float noOfSeconds = 3;

    void HideObjectCaller();
    Sequence HideObject();

    static void reflect(ClassBuilder<HideForSecondsScript>& c) {
        c.field("noOfSeconds", &HideForSecondsScript::noOfSeconds)
            .op("HideObjectCaller", &HideForSecondsScript::HideObjectCaller);
    }
};

class Grim_OpenLinkOnClick : public Script {
  public:
    std::string URL;
    float Delay = 0;

    void StartLink();
    Sequence OpenURL();

    static void reflect(ClassBuilder<Grim_OpenLinkOnClick>& c) {
        c.field("URL", &Grim_OpenLinkOnClick::URL)
            .field("Delay", &Grim_OpenLinkOnClick::Delay)
            .op("StartLink", &Grim_OpenLinkOnClick::StartLink);
    }
};

}  // namespace hp
