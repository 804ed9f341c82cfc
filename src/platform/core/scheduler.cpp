#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

void Scheduler::wait(std::shared_ptr<SequenceState> s, WaitKind kind, float seconds, const Time& now) {
    // Waits that follow straight on from a timed wait of the same clock count from when that one was due:
    // a sequence that waits n times for s seconds takes n * s seconds at any frame rate, instead of
    // losing part of a frame at every wait. A wait of no time still waits for the next pass.
    const bool real = kind == WaitKind::RealSeconds;
    const bool carry =
        seconds > 0 && s->resumingFromTimedWait && s->realClock == real && kind != WaitKind::NextFrame;
    switch (kind) {
        case WaitKind::NextFrame:
            nextFrame_.push_back(std::move(s));
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(std::move(s));
            break;
        case WaitKind::ScaledSeconds:
            s->carried = carry;
            s->wakeAt = (carry ? s->dueAt : now.time) + static_cast<double>(seconds);
            scaled_.push_back(std::move(s));
            break;
        case WaitKind::RealSeconds:
            s->carried = carry;
            s->wakeAt = (carry ? s->dueAt : now.realtimeSinceStartup) + static_cast<double>(seconds);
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

void Scheduler::resumeTimed(const std::shared_ptr<SequenceState>& s, bool realClock) {
    s->resumingFromTimedWait = true;
    s->realClock = realClock;
    s->dueAt = s->wakeAt;
    resume(s);
    s->resumingFromTimedWait = false;
}

void Scheduler::resumeFrameWaits(const Time& now, const Registry& registry) {
    // Only what was waiting when this pass began: a sequence that waits again inside it waits for the next.
    std::vector<std::shared_ptr<SequenceState>> due;
    due.swap(nextFrame_);
    for (auto& s : due) resume(s);

    // A sequence resumed here whose next wait, counted from its previous due time, is already due runs
    // again in the same pass (a wait shorter than the frame); other new waits wait for the next pass.
    auto resumeDue = [](std::vector<std::shared_ptr<SequenceState>>& list, double clock, bool realClock) {
        for (bool first = true;; first = false) {
            std::vector<std::shared_ptr<SequenceState>> ready;
            size_t keep = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                auto& s = list[i];
                if (!s->alive()) continue;
                if (s->wakeAt <= clock + 1e-9 && (first || s->carried))
                    ready.push_back(std::move(s));
                else
                    list[keep++] = std::move(s);
            }
            list.resize(keep);
            if (ready.empty()) return;
            for (auto& s : ready) resumeTimed(s, realClock);
        }
    };
    resumeDue(scaled_, now.time, false);
    resumeDue(real_, now.realtimeSinceStartup, true);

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
