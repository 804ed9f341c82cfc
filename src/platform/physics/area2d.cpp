/*
 * Works out an area's world rectangle from its object's position and scale, and signs the area on
 * and off with the physics system as it is switched. Rotation is not read, so rectangles stay
 * axis-aligned.
 */
#include "platform/physics/area2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace hp {

void Area2D::reflect(ClassBuilder<Area2D>& c) {
    c.field("size", &Area2D::size).field("offset", &Area2D::offset).field("isTrigger", &Area2D::isTrigger);
}

Vec2 Area2D::minCorner() const {
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    // fabs keeps the minimum corner below the maximum under a mirrored scale; the offset keeps its
    // sign and flips sides.
    const Vec2 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    return Vec2{p.x + offset.x * s.x, p.y + offset.y * s.y} - half;
}

Vec2 Area2D::maxCorner() const {
    const Vec3 p = transform().position();
    const Vec3 s = transform().lossyScale();
    const Vec2 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    return Vec2{p.x + offset.x * s.x, p.y + offset.y * s.y} + half;
}

bool Area2D::overlaps(const Area2D& other) const {
    const Vec2 a0 = minCorner(), a1 = maxCorner(), b0 = other.minCorner(), b1 = other.maxCorner();
    // Strict comparisons: spans 0 to 1 and 1 to 2 only touch, and do not overlap.
    return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}

void Area2D::onEnable() {
    if (auto* s = engine().system<PhysicsSystem>()) s->addArea(*this);
}

void Area2D::onDisable() {
    if (system_) system_->removeArea(*this);
}

void Area2D::onRemove() {
    if (system_) system_->removeArea(*this);
}

}  // namespace hp
