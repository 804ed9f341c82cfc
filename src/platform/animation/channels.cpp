/*
 * Blends and compares channel values and gives each distinct pair of path and property a fixed
 * index. ChannelSet only appends, so an index stays valid as the set grows and other tables can be
 * laid out by it. A value doesn't carry its property, so callers must pass the one that both sides
 * were made for.
 */
#include "platform/animation/channels.h"

namespace hp {

std::string_view channelPropertyName(ChannelProperty p) {
    switch (p) {
        case ChannelProperty::Position:
            return "position";
        case ChannelProperty::Rotation:
            return "rotation";
        case ChannelProperty::Scale:
            return "scale";
        case ChannelProperty::Active:
            return "active";
    }
    return "?";
}

// Weights outside 0 to 1 act as the nearer end. A blended vector or rotation fills only its own
// member and leaves the rest at defaults. Flags can't be mixed: 0.49 gives a, 0.5 gives b.
ChannelValue blendChannel(ChannelProperty p, const ChannelValue& a, const ChannelValue& b, float weight) {
    if (weight <= 0.0f) return a;
    if (weight >= 1.0f) return b;
    switch (p) {
        case ChannelProperty::Position:
        case ChannelProperty::Scale:
            return ChannelValue::ofVec(lerp(a.vec, b.vec, weight));
        case ChannelProperty::Rotation:
            return ChannelValue::ofRotation(slerp(a.rotation, b.rotation, weight));
        case ChannelProperty::Active:
            return weight < 0.5f ? a : b;
    }
    return b;
}

// Only the property's own member is compared, so differences in the others don't count.
bool sameChannelValue(ChannelProperty p, const ChannelValue& a, const ChannelValue& b) {
    switch (p) {
        case ChannelProperty::Position:
        case ChannelProperty::Scale:
            return a.vec == b.vec;
        case ChannelProperty::Rotation:
            return a.rotation == b.rotation;
        case ChannelProperty::Active:
            return a.active == b.active;
    }
    return false;
}

int ChannelSet::indexOf(std::string_view path, ChannelProperty property) const {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].property == property && channels_[i].path == path) return static_cast<int>(i);
    }
    return -1;
}

int ChannelSet::add(std::string_view path, ChannelProperty property) {
    int i = indexOf(path, property);
    if (i >= 0) return i;
    channels_.push_back({std::string(path), property});
    return static_cast<int>(channels_.size()) - 1;
}

}  // namespace hp
