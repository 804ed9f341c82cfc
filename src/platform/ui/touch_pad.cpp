/*
 * Turns touches into axis values, and groups up to three named pads behind one axis query. A pad
 * captures one contact, follows it by id through update, and lets go when the contact ends or the
 * pad stops being usable. Movement pads report the offset from where the touch began, other pads
 * the motion since the previous update. TouchControls looks its pads up by name on each call and
 * holds no touch state here.
 */
#include "platform/ui/touch_pad.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace hp {

namespace {
constexpr std::string_view kHorizontal = "Horizontal";
constexpr std::string_view kVertical = "Vertical";
constexpr std::string_view kMouseX = "Mouse X";
constexpr std::string_view kMouseY = "Mouse Y";
}  // namespace

std::string_view TouchPad::horizontalAxisName() const {
    return kind == TouchPadKind::Movement ? kHorizontal : kMouseX;
}
std::string_view TouchPad::verticalAxisName() const {
    return kind == TouchPadKind::Movement ? kVertical : kMouseY;
}

bool TouchPad::reportsAxis(std::string_view name) const {
    return name == horizontalAxisName() || name == verticalAxisName();
}

bool TouchPad::usable() const {
    return !disableAll && attached() && isActiveAndEnabled();
}

// A held pad answers with its own value, even when that is zero; the engine's input is consulted
// only while no touch is held.
float TouchPad::axis(std::string_view name) const {
    if (!usable() || !reportsAxis(name)) return 0;
    if (touching()) return name == horizontalAxisName() ? value_.x : value_.y;
    return passThroughInput ? engine().input().getAxis(name) : 0.0f;
}

// The touch stays captured. Moving the origin to the last position makes a finger resting off
// centre read zero until it moves again.
void TouchPad::reset() {
    value_ = {};
    origin_ = last_;
}

void TouchPad::releaseTouches() {
    touchId_ = kNoTouch;
    value_ = {};
}

// Switching back on does not restore a dropped touch; the pad needs a new capture.
void TouchPad::setDisableAll(bool on) {
    disableAll = on;
    if (on) releaseTouches();
}

bool TouchPad::capture(const UiContact& contact) {
    if (!usable() || touching()) return false;
    touchId_ = contact.id;
    origin_ = last_ = contact.position;
    value_ = {};
    return true;
}

void TouchPad::update(const std::vector<UiContact>& contacts) {
    if (!touching()) return;
    // disableAll can also be set as a plain field, without setDisableAll, so a held touch is
    // dropped here too.
    if (!usable()) return releaseTouches();
    auto it =
        std::find_if(contacts.begin(), contacts.end(), [&](const UiContact& c) { return c.id == touchId_; });
    if (it == contacts.end() || it->ended) return releaseTouches();
    const Vec2 p = it->position;
    if (kind == TouchPadKind::Movement) {
        // A range of zero or less becomes 1 to avoid a bad division. With range 50 and origin 100,
        // a finger at 130 gives 0.6 and one at 180 gives 1.6, clamped to 1.
        const float r = range > 0 ? range : 1.0f;
        value_ = {std::clamp((p.x - origin_.x) / r, -1.0f, 1.0f),
                  std::clamp((p.y - origin_.y) / r, -1.0f, 1.0f)};
    } else {
        // Measured from the previous update, so a finger held still reads zero.
        const Vec2 d = p - last_;
        value_ = d * sensitivity;
        if (feedInput && (value_.x != 0 || value_.y != 0)) {
            engine().input().addAxisDelta(kMouseX, value_.x);
            engine().input().addAxisDelta(kMouseY, value_.y);
        }
    }
    // Must follow the delta above, and is kept for movement pads as well because reset() reads it.
    last_ = p;
}

void TouchPad::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->track(*this);
}

void TouchPad::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->untrack(*this);
    // Without this the pad would still hold its old contact id when enabled again, and capture
    // would refuse new touches.
    releaseTouches();
}

void TouchPad::reflect(ClassBuilder<TouchPad>& c) {
    c.field("kind", &TouchPad::kind)
        .field("range", &TouchPad::range)
        .field("sensitivity", &TouchPad::sensitivity)
        .field("passThroughInput", &TouchPad::passThroughInput)
        .field("feedInput", &TouchPad::feedInput)
        .field("disableAll", &TouchPad::disableAll)
        .op("Reset", &TouchPad::reset)
        .op("ReleaseTouches", &TouchPad::releaseTouches)
        .op("Enable", &TouchPad::enable)
        .op("Disable", &TouchPad::disable)
        .op("SetDisableAll", &TouchPad::setDisableAll);
}

// ---- the set of pads -----------------------------------------------------------------------------------

TouchPad* TouchControls::pad(std::string_view name) const {
    if (name.empty() || !attached()) return nullptr;
    // If this object has the name but no TouchPad, the search goes on among its descendants.
    if (gameObject().name() == name)
        if (auto* p = gameObject().getComponent<TouchPad>()) return p;
    if (GameObject* o = gameObject().findDescendant(name)) return o->getComponent<TouchPad>();
    return nullptr;
}

std::vector<TouchPad*> TouchControls::pads() const {
    std::vector<TouchPad*> out;
    // Two names may lead to the same pad; listing it once keeps the group operations from reaching
    // it twice.
    for (auto* p : {movementPad(), lookPad(), aimPad()})
        if (p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

float TouchControls::axis(std::string_view name) const {
    if (name == kHorizontal || name == kVertical) {
        auto* p = movementPad();
        return p ? p->axis(name) : 0.0f;
    }
    if (name == kMouseX || name == kMouseY) {
        // A usable aim pad takes over the look axes even while untouched; the look pad answers
        // only when the aim pad is absent or unusable.
        if (auto* p = aimPad(); p && p->usable()) return p->axis(name);
        auto* p = lookPad();
        return p ? p->axis(name) : 0.0f;
    }
    return 0;
}

void TouchControls::reset() {
    for (auto* p : pads()) p->reset();
}
void TouchControls::releaseTouches() {
    for (auto* p : pads()) p->releaseTouches();
}
void TouchControls::enable() {
    for (auto* p : pads()) p->enable();
}
void TouchControls::disable() {
    for (auto* p : pads()) p->disable();
}
void TouchControls::setDisableAll(bool on) {
    for (auto* p : pads()) p->setDisableAll(on);
}

void TouchControls::reflect(ClassBuilder<TouchControls>& c) {
    c.field("movementPadName", &TouchControls::movementPadName)
        .field("lookPadName", &TouchControls::lookPadName)
        .field("aimPadName", &TouchControls::aimPadName)
        .op("Reset", &TouchControls::reset)
        .op("ReleaseTouches", &TouchControls::releaseTouches)
        .op("Enable", &TouchControls::enable)
        .op("Disable", &TouchControls::disable)
        .op("SetDisableAll", &TouchControls::setDisableAll);
}

}  // namespace hp
