/*
 * Turns reports that arrive at any moment into a state that holds still for a frame. Most feeding
 * calls write to pending containers, and beginFrame() moves these into the values the getters
 * read; held axis values are the exception and apply at once. When both halves of a press or tap
 * arrive between two frames, the second half is put aside and replayed later, so each half gets a
 * frame of its own.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace hp {

void Input::pressButton(std::string_view name) {
    pending_.push_back({std::string(name), true});
}
void Input::releaseButton(std::string_view name) {
    pending_.push_back({std::string(name), false});
}
void Input::tapButton(std::string_view name) {
    pressButton(name);
    releaseButton(name);
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

void Input::addAxisDelta(std::string_view name, float delta) {
    auto it = pendingDeltas_.find(name);
    if (it == pendingDeltas_.end())
        pendingDeltas_.emplace(std::string(name), delta);
    else
        it->second += delta;
}

void Input::touch(int id, Vec2 position, Touch::Phase phase) {
    using P = Touch::Phase;
    // Once one report of a finger waits, its later ones must queue behind it, or they would be
    // applied out of order.
    const bool waiting = std::any_of(laterTouches_.begin(), laterTouches_.end(),
                                     [&](const TouchReport& r) { return r.id == id; });
    if (waiting) {
        laterTouches_.push_back({id, position, phase});
        return;
    }
    auto it = std::find_if(pendingTouches_.begin(), pendingTouches_.end(),
                           [&](const Touch& t) { return t.id == id; });
    if (it == pendingTouches_.end()) {
        if (phase != P::Ended) pendingTouches_.push_back({id, position, {}, P::Began});
        return;
    }
    // A touch-down or a lift no frame has seen yet comes first.
    if ((it->phase == P::Began && phase == P::Ended) || it->phase == P::Ended) {
        // This also covers an id that touches down again before its lift was latched: the new
        // touch waits so that the lift is seen.
        laterTouches_.push_back({id, position, phase});
        return;
    }
    if (it->phase != P::Began) {
        // Several moves in one frame add up: from x 10 to 14 and then to 20 gives a delta of 4 + 6
        // = 10. A finger that has just begun takes the new position but no delta.
        it->delta = it->delta + (position - it->position);
        it->phase = phase == P::Ended ? P::Ended : P::Moved;
    }
    it->position = position;
}

void Input::pointerButton(bool down) {
    pendingPointerButtons_.push_back(down);
}

void Input::beginFrame() {
    for (auto& [name, b] : buttons_) b.down = b.up = false;
    // Events that arrived since the last frame. A button that went down and up again in between shows
    // as down this frame and up the next, so that no press is lost.
    std::vector<Event> events;
    // Deferred releases are older than the pending events, so they go first.
    events.swap(deferred_);
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    for (auto& e : events) {
        auto& b = buttons_[e.name];
        if (e.down) {
            // A repeated press of a held button does not count as going down again.
            if (!b.held) b.down = true;
            b.held = true;
        } else if (b.down) {
            // For a press and release in one batch, this frame shows down and held. The next call
            // clears down at its top, so the replayed release reaches the branch below and shows
            // as up.
            deferred_.push_back(e);
        } else if (b.held) {
            b.held = false;
            b.up = true;
        }
    }
    // The swap leaves last frame's names in the pending list, hence the clear; the axis deltas
    // below work the same way.
    keysPressed_.swap(pendingKeys_);
    pendingKeys_.clear();
    deltas_.swap(pendingDeltas_);
    pendingDeltas_.clear();

    pointer_ = pendingPointer_;
    pointerDown_ = pointerUp_ = false;
    std::vector<bool> presses;
    presses.swap(pendingPointerButtons_);
    for (size_t i = 0; i < presses.size(); ++i) {
        bool down = presses[i];
        if (down && !pointerHeld_) {
            pointerHeld_ = pointerDown_ = true;
        } else if (!down && pointerHeld_) {
            if (pointerDown_) {  // keep the release for the next frame
                // Everything from the release on waits, in order. For down, up, down the first
                // frame shows the press, and the second shows both the release and the new press.
                pendingPointerButtons_.assign(presses.begin() + static_cast<long>(i), presses.end());
                break;
            }
            pointerHeld_ = false;
            pointerUp_ = true;
        }
    }
    // Copied, not swapped: a finger that stays down sends no new report, so it must remain in the
    // pending list, where it then turns stationary.
    touches_ = pendingTouches_;
    for (auto& t : pendingTouches_)
        if (t.phase == Touch::Phase::Began || t.phase == Touch::Phase::Moved)
            t.phase = Touch::Phase::Stationary;
    std::erase_if(pendingTouches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : pendingTouches_) t.delta = {};
    std::vector<TouchReport> later;
    // Emptied before the replay, because touch() searches this list and would queue each report
    // again behind itself. A short tap's lift is thereby applied to the now stationary finger and
    // shows in the next frame.
    later.swap(laterTouches_);
    for (auto& r : later) touch(r.id, r.position, r.phase);
}

bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::getButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}
bool Input::getButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

std::vector<std::string> Input::heldButtons() const {
    std::vector<std::string> out;
    for (auto& [name, b] : buttons_)
        if (b.held) out.push_back(name);
    return out;
}

float Input::getAxis(std::string_view name) const {
    // Held value and motion are added without a limit: 1 held plus 0.25 of motion reads 1.25.
    float v = 0;
    if (auto it = axes_.find(name); it != axes_.end()) v += it->second;
    if (auto it = deltas_.find(name); it != deltas_.end()) v += it->second;
    return v;
}

float Input::pendingAxisDelta(std::string_view name) const {
    auto it = pendingDeltas_.find(name);
    return it == pendingDeltas_.end() ? 0.0f : it->second;
}

void Input::releaseAll() {
    // Releases go through the queue, so scripts see an ordinary "up" at the next frame; fingers
    // are simply dropped from the pending list.
    for (auto& [name, b] : buttons_)
        if (b.held) pending_.push_back({name, false});
    axes_.clear();
    pendingDeltas_.clear();
    if (pointerHeld_) pendingPointerButtons_.push_back(false);
    pendingTouches_.clear();
    laterTouches_.clear();
}

}  // namespace hp
