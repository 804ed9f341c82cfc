// Connects channels ("Arm/Hand" rotation, "Smoke" active flag...) to the objects under an animated
// object, reads what they show and writes animated values back (only the values that change).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/channels.h"
#include "platform/core/ref.h"

namespace hp {

class GameObject;
class Log;

class ChannelBinding {
  public:
    // Resolves every channel's path below `root` (inactive children count). Paths that name no
    // object are logged once, as "<who>: no object 'Arm/Hand' under 'Teacher'", and left unbound.
    void bind(GameObject& root, const ChannelSet& channels, Log& log, std::string_view who);
    bool bound() const { return bound_; }
    void unbind() {
        bound_ = false;
        targets_.clear();
    }

    // What every channel's object shows now (an unbound channel reads as identity / active).
    void read(const ChannelSet& channels, std::vector<ChannelValue>& out) const;
    // Writes the values that are set and differ from what the objects show.
    void write(const ChannelSet& channels, const SparsePose& values) const;
    void write(const ChannelSet& channels, const std::vector<ChannelValue>& values) const;

  private:
    void writeOne(const Channel& channel, GameObject& target, const ChannelValue& v) const;

    std::vector<Ref<GameObject>> targets_;
    bool bound_ = false;
};

}  // namespace hp
