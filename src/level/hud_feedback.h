// Two small HUD lines the player reads while sneaking about:
// - ObjectiveLine, on a text: "Objectives 1 / 3", following the level manager's count.
// - PickupToast, on a text with a canvas group: the name of what was just picked up ("Locker key"),
//   shown for `showSeconds` and faded out over `fadeSeconds` (scaled time, so it waits under pause).
//   The interaction raycast finds it by its object name "PickupToast"; a level without one shows nothing.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class GameManager;

class ObjectiveLine : public Script {
  public:
    std::string prefix = "Objectives";

    void onStart() override;
    void onUpdate() override;
    // The words it shows for `done` of `total`.
    static std::string textFor(const std::string& prefix, int done, int total);

    static void reflect(ClassBuilder<ObjectiveLine>& c) { c.field("prefix", &ObjectiveLine::prefix); }

  private:
    Ref<GameObject> manager_;
    int shownDone_ = -1, shownTotal_ = -1;
};

class PickupToast : public Script {
  public:
    float showSeconds = 1.6f;
    float fadeSeconds = 0.4f;

    void onStart() override;
    void onUpdate() override;
    // Scene-bound as well: shows `text` from full alpha.
    void Show(std::string text);
    bool showing() const { return left_ > 0; }

    static void reflect(ClassBuilder<PickupToast>& c);

  private:
    void setAlpha(float a);
    float left_ = 0;
};

inline constexpr std::string_view kPickupToastName = "PickupToast";

}  // namespace hp
