// The player's one defence: the hidden flag, with the HUD icon that fades in while the player hides (and,
// where the HUD has it, "HidingView": the world seen through a locker door's slats), and the hiding zones
// (lockers, dark corners) that hide the player while they stand inside.
#pragma once

#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_Hiding : public Script {
  public:
    Ref<GameObject> GUI_Indicator;  // "icon_hiding", with a fader
    bool Hiding = false;

    void OnHide(bool withGUI);
    void OffHide(bool withGUI);

    void onStart() override;

    static void reflect(ClassBuilder<Grim_Hiding>& c);

  private:
    void fade(bool in);
    Ref<GameObject> hidingView_;
};

inline constexpr std::string_view kHidingViewName = "HidingView";

// A trigger volume that hides the player inside it. Zones do not count each other: leaving any zone
// un-hides the player, even inside another one.
class Grim_HidingZone : public Script {
  public:
    Ref<GameObject> Player;
    bool ShowGUI = false;
    bool HaveTrigger = false;  // off: the zone only lends its ShowGUI to a security monitor

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<Grim_HidingZone>& c);

  private:
    Grim_Hiding* hiding() const;
};

}  // namespace hp
