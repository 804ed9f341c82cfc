// Fades and locks a whole branch of UI: its alpha multiplies into every element below it (kept within
// 0..1 whatever is written), and it can make the branch non-interactable or let touches through.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

class CanvasGroup : public Component {
  public:
    // Kept within 0..1 on every write, and read back clamped as well (scene values are written directly).
    float alpha() const;
    void setAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;

    void SetAlpha(float a) { setAlpha(a); }
    void onAttached() override { setAlpha(alpha_); }
    static void reflect(ClassBuilder<CanvasGroup>& c);

  private:
    float alpha_ = 1.0f;
};

}  // namespace hp
