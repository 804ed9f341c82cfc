// The screenshot key: K saves "Screenshot<n>.png" in the data folder at four times the screen size,
// numbering on from the last run.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class CaptureScreen : public Script {
  public:
    int num = 0;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<CaptureScreen>& c) { c.field("num", &CaptureScreen::num); }
};

}  // namespace hp
