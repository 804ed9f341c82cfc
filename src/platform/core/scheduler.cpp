#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

void Scheduler::wait(std::shared_ptr<SequenceState> s, WaitKind kind, float seconds, const Time& now) {
    switch (kind) {
        case WaitKind::NextFrame:
            nextFrame_.push_back(std::move(s));
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(std::move(s));
            break;
        case WaitKind::ScaledSeconds:
            s->wakeAt = now.time + static_cast<double>(seconds);
            scaled_.push_back(std::move(s));
            break;
        case WaitKind::RealSeconds:
            s->wakeAt = now.realtimeSinceStartup + static_cast<double>(seconds);
            real_.push_back(std::move(s));
            break;
    }
}

void Scheduler::resume(const std::shared_ptr<SequenceState>& s) {
    if (!s->alive() || !s->handle) {
        s->destroyFrameIfIdle();
        return;
    }
    s->running = true;
    s->handle.resume();
    // The frame stays until its owner lets go; a stopped or finished one is released now.
    if (s->stopped) s->destroyFrameIfIdle();
}

void Scheduler::resumeFrameWaits(const Time& now, const Registry& registry) {
    // Only what was waiting when this pass began: a sequence that waits again inside it waits for the next.
    std::vector<std::shared_ptr<SequenceState>> due;
    due.swap(nextFrame_);
    for (auto& s : due) resume(s);

    auto resumeDue = [](std::vector<std::shared_ptr<SequenceState>>& list, double clock) {
        std::vector<std::shared_ptr<SequenceState>> ready;
        size_t keep = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            auto& s = list[i];
            if (!s->alive()) continue;
            if (s->wakeAt <= clock + 1e-9)
                ready.push_back(std::move(s));
            else
                list[keep++] = std::move(s);
        }
        list.resize(keep);
        for (auto& s : ready) resume(s);
    };
    resumeDue(scaled_, now.time);
    resumeDue(real_, now.realtimeSinceStartup);

    if (!delayed_.empty()) {
        std::vector<Delayed> ready;
        std::erase_if(delayed_, [&](Delayed& d) {
            if (d.target.expired()) return true;
            if (d.at <= now.time + 1e-9) {
                ready.push_back(std::move(d));
                return true;
            }
            return false;
        });
        for (auto& d : ready)
            if (auto c = d.target.lock(); c && c->attached()) registry.call(*c, d.op, d.arg);
    }
}

void Scheduler::resumeEndOfFrame() {
    std::vector<std::shared_ptr<SequenceState>> due;
    due.swap(endOfFrame_);
    for (auto& s : due) resume(s);
}

void Scheduler::invokeLater(Component& target, std::string op, double at, Arg arg) {
    delayed_.push_back({target.weak_from_this(), std::move(op), at, std::move(arg)});
}

void Scheduler::cancelInvoke(const Component& target, std::string_view op) {
    std::erase_if(delayed_, [&](const Delayed& d) {
        auto c = d.target.lock();
        return !c || (c.get() == &target && (op.empty() || d.op == op));
    });
}

bool Scheduler::isInvoking(const Component& target, std::string_view op) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
        auto c = d.target.lock();
        return c && c.get() == &target && (op.empty() || d.op == op);
    });
}

size_t Scheduler::waitingCount() const {
    return nextFrame_.size() + endOfFrame_.size() + scaled_.size() + real_.size();
}

void Scheduler::clear() {
    nextFrame_.clear();
    endOfFrame_.clear();
    scaled_.clear();
    real_.clear();
    delayed_.clear();
}

}  // namespace hp
