// 2D trigger areas: rectangles on the screen plane (x, y of the object's world position, plus an
// offset). Where two areas overlap and at least one is a trigger, both objects hear
// onTriggerEnter2D / onTriggerLeave2D. Disabling or removing an area gives no leave.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

class PhysicsSystem;

class Area2D : public Component {
  public:
    Vec2 size{1, 1};
    Vec2 offset;
    bool isTrigger = false;

    static void reflect(ClassBuilder<Area2D>& c);

    // Bounds on the screen plane: minimum and maximum corners (scale applied).
    Vec2 minCorner() const;
    Vec2 maxCorner() const;
    bool overlaps(const Area2D& other) const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
};

}  // namespace hp
