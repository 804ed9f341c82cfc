// What an animation drives: one local transform value or the active flag of one object, named by its
// path relative to the animated object ("" is the animated object itself, "Arm/Hand" a grandchild).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace hp {

enum class ChannelProperty : std::uint8_t { Position, Rotation, Scale, Active };

std::string_view channelPropertyName(ChannelProperty p);

// One sampled value; which member counts depends on the channel's property.
struct ChannelValue {
    Vec3 vec;       // Position or Scale
    Quat rotation;  // Rotation
    bool active = true;

    static ChannelValue ofVec(Vec3 v) {
        ChannelValue c;
        c.vec = v;
        return c;
    }
    static ChannelValue ofRotation(Quat q) {
        ChannelValue c;
        c.rotation = q;
        return c;
    }
    static ChannelValue ofActive(bool a) {
        ChannelValue c;
        c.active = a;
        return c;
    }
};

// Blend from `a` (weight 0) to `b` (weight 1). Active flags switch at the halfway point.
ChannelValue blendChannel(ChannelProperty p, const ChannelValue& a, const ChannelValue& b, float weight);
bool sameChannelValue(ChannelProperty p, const ChannelValue& a, const ChannelValue& b);

struct Channel {
    std::string path;
    ChannelProperty property = ChannelProperty::Position;
};

// The distinct channels of a set of clips or poses, each with a stable index.
class ChannelSet {
  public:
    int indexOf(std::string_view path, ChannelProperty property) const;  // -1 if absent
    int add(std::string_view path, ChannelProperty property);            // index, existing or new
    const Channel& operator[](std::size_t i) const { return channels_[i]; }
    std::size_t size() const { return channels_.size(); }
    const std::vector<Channel>& all() const { return channels_; }

  private:
    std::vector<Channel> channels_;
};

// Channel values of one evaluation; a channel without a value is not driven.
using SparsePose = std::vector<std::optional<ChannelValue>>;

}  // namespace hp
