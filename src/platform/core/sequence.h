// Timed sequences: member functions written as C++20 coroutines. Calling one runs its first step at once,
// inside the caller; it then waits for the next frame, the end of the frame, scaled or real seconds.
//
//     Sequence UIController::StartingShashka() {
//         Toggle(levelTitle);
//         co_await waitSeconds(2.5f);
//         ...
//     }
//
// A sequence belongs to the script whose member function it is. It ends when its body ends, when it is
// stopped, or when its object is removed. Starting one again while one runs runs both.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace hp {

class Script;
class Engine;

struct SequenceState {
    std::coroutine_handle<> handle;
    Script* owner = nullptr;
    std::string name;
    bool done = false;
    bool stopped = false;
    bool running = false;
    double wakeAt = 0;
    // While a timed wait's resume runs: that wait's due time and clock, so that a wait the sequence starts
    // right away counts from when the previous one was due, not from the (later) frame that resumed it.
    bool resumingFromTimedWait = false;
    bool realClock = false;
    double dueAt = 0;
    bool carried = false;  // this wait counts from the previous one's due time
    ~SequenceState();
    bool alive() const { return !done && !stopped && owner != nullptr; }
    // Destroys the coroutine frame unless it is executing right now.
    void destroyFrameIfIdle();
};

class Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();

        // Member-function sequences: the first parameter is the script itself.
        template <class S, class... A>
        requires std::is_base_of_v<Script, std::remove_cvref_t<S>>
        explicit promise_type(S& self, A&&...) { attach(static_cast<Script&>(self)); }
        // Free-function sequences take their script as first argument.
        template <class S, class... A>
        requires std::is_base_of_v<Script, std::remove_cvref_t<S>>
        explicit promise_type(S* self, A&&...) { attach(static_cast<Script&>(*self)); }

        Sequence get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

      private:
        void attach(Script& owner);
    };

    Sequence() = default;
    explicit Sequence(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}

    bool running() const {
        auto s = state_.lock();
        return s && s->alive();
    }
    void stop();
    std::shared_ptr<SequenceState> state() const { return state_.lock(); }

  private:
    std::weak_ptr<SequenceState> state_;
};

// --- awaitables -----------------------------------------------------------------------------------------
enum class WaitKind { NextFrame, EndOfFrame, ScaledSeconds, RealSeconds };

struct SequenceWait {
    WaitKind kind;
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline SequenceWait nextFrame() {
    return {WaitKind::NextFrame, 0};
}
inline SequenceWait endOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}
inline SequenceWait waitSeconds(float s) {
    return {WaitKind::ScaledSeconds, s};
}
inline SequenceWait waitRealSeconds(float s) {
    return {WaitKind::RealSeconds, s};
}

}  // namespace hp
