// Holds the waiting timed sequences and delayed named calls of a world, and resumes them in frame order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflect_value.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace hp {

class Component;
class Registry;

class Scheduler {
  public:
    void wait(std::shared_ptr<SequenceState> s, WaitKind kind, float seconds, const Time& now);
    // Frame slot 4: sequences waiting a frame, scaled seconds and real seconds; then due delayed calls.
    void resumeFrameWaits(const Time& now, const Registry& registry);
    // Frame slot 8.
    void resumeEndOfFrame();

    void invokeLater(Component& target, std::string op, double at, Arg arg = {});
    void cancelInvoke(const Component& target, std::string_view op);
    bool isInvoking(const Component& target, std::string_view op) const;

    size_t waitingCount() const;
    void clear();

  private:
    static void resume(const std::shared_ptr<SequenceState>& s);
    static void resumeTimed(const std::shared_ptr<SequenceState>& s, bool realClock);
    std::vector<std::shared_ptr<SequenceState>> nextFrame_, endOfFrame_, scaled_, real_;
    struct Delayed {
        std::weak_ptr<Component> target;
        std::string op;
        double at;
        Arg arg;
    };
    std::vector<Delayed> delayed_;
};

}  // namespace hp
