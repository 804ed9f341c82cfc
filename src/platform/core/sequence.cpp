#include "platform/core/sequence.h"

#include <cstdio>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace hp {

SequenceState::~SequenceState() {
    if (handle) handle.destroy();
}

void SequenceState::destroyFrameIfIdle() {
    if (handle && !running) {
        // The frame's promise holds this state: take the handle out first, and touch nothing after the
        // frame is gone, since that may have been the state's last owner.
        std::coroutine_handle<> h = handle;
        handle = nullptr;
        h.destroy();
    }
}

void Sequence::promise_type::attach(Script& owner) {
    state->owner = &owner;
    state->running = true;
}

Sequence Sequence::promise_type::get_return_object() {
    state->handle = Handle::from_promise(*this);
    if (state->owner) state->owner->adoptSequence(state);
    return Sequence(state);
}

void Sequence::promise_type::unhandled_exception() noexcept {
    // Game logic raises no errors of its own; an escaping exception is a programming fault.
    std::fprintf(stderr, "fatal: exception escaped a timed sequence\n");
    std::terminate();
}

void Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& s = *h.promise().state;
    s.done = true;
    s.running = false;
}

void Sequence::stop() {
    if (auto s = state_.lock()) {
        s->stopped = true;
        s->destroyFrameIfIdle();
    }
}

void SequenceWait::await_suspend(Sequence::Handle h) const {
    std::shared_ptr<SequenceState> s = h.promise().state;
    s->running = false;
    if (s->stopped || !s->owner) {
        s->destroyFrameIfIdle();
        return;
    }
    Engine& e = s->owner->engine();
    e.scheduler().wait(std::move(s), kind, seconds, e.time());
}

}  // namespace hp
