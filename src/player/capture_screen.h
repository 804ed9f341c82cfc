// The screenshot key: K saves "Screenshot<n>.png" in the data folder at four times the screen size,
// numbering on from the last run, and shows the toast "Screenshot saved".
#pragma once

#include <string_view>

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

inline constexpr std::string_view kScreenshotSavedNote = "Screenshot saved";

class CaptureScreen : public Script {
  public:
    int num = 0;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<CaptureScreen>& c) { c.field("num", &CaptureScreen::num); }
};

}  // namespace hp
