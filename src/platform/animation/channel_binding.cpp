/*
 * Ties each channel to a game object and moves values between the two. bind looks up the targets
 * and stores them under the channel's index, which read and write then use, so they need the same
 * ChannelSet that bind was given. Channels without a target keep an empty reference in the list,
 * so the indices stay aligned; read gives them defaults and write passes over them.
 */
#include "platform/animation/channel_binding.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace hp {

void ChannelBinding::bind(GameObject& root, const ChannelSet& channels, Log& log, std::string_view who) {
    targets_.assign(channels.size(), Ref<GameObject>());
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string& path = channels[i].path;
        // The empty path means the root itself, so it never goes through findChild.
        GameObject* target = path.empty() ? &root : root.findChild(path);
        if (target) {
            targets_[i] = Ref<GameObject>(target);
        } else if (std::find(missing.begin(), missing.end(), path) == missing.end()) {
            // Channels can share a path: position and rotation of a missing "Arm/Hand" give one
            // warning per bind, not two.
            missing.push_back(path);
            log.warn(std::string(who) + ": no object '" + path + "' under '" + root.name() + "'");
        }
    }
    // Set even when some paths were missing, so bound() tells that the lookup ran, not that it
    // found everything.
    bound_ = true;
}

void ChannelBinding::read(const ChannelSet& channels, std::vector<ChannelValue>& out) const {
    out.assign(channels.size(), ChannelValue{});
    for (std::size_t i = 0; i < channels.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) {
            // An unbound scale has to read as one to count as identity.
            if (channels[i].property == ChannelProperty::Scale) out[i].vec = Vec3::one();
            continue;
        }
        const Transform& t = target->transform();
        switch (channels[i].property) {
            case ChannelProperty::Position:
                out[i].vec = t.localPosition();
                break;
            case ChannelProperty::Rotation:
                out[i].rotation = t.localRotation();
                break;
            case ChannelProperty::Scale:
                out[i].vec = t.localScale();
                break;
            case ChannelProperty::Active:
                out[i].active = target->activeSelf();
                break;
        }
    }
}

// A setter runs only if the object doesn't already show exactly this value.
void ChannelBinding::writeOne(const Channel& channel, GameObject& target, const ChannelValue& v) const {
    Transform& t = target.transform();
    switch (channel.property) {
        case ChannelProperty::Position:
            if (!(t.localPosition() == v.vec)) t.setLocalPosition(v.vec);
            break;
        case ChannelProperty::Rotation: {
            // Transforms store rotations normalised: compare with what setting this one would store.
            if (!(t.localRotation() == v.rotation.normalized())) t.setLocalRotation(v.rotation);
            break;
        }
        case ChannelProperty::Scale:
            if (!(t.localScale() == v.vec)) t.setLocalScale(v.vec);
            break;
        case ChannelProperty::Active:
            if (target.activeSelf() != v.active) target.setActive(v.active);
            break;
    }
}

// Stops at the shortest of the three lists. An unset value leaves the object as it is, while the
// dense overload below applies a value to each bound channel.
void ChannelBinding::write(const ChannelSet& channels, const SparsePose& values) const {
    for (std::size_t i = 0; i < channels.size() && i < targets_.size() && i < values.size(); ++i) {
        if (!values[i]) continue;
        if (GameObject* target = targets_[i].get()) writeOne(channels[i], *target, *values[i]);
    }
}

void ChannelBinding::write(const ChannelSet& channels, const std::vector<ChannelValue>& values) const {
    for (std::size_t i = 0; i < channels.size() && i < targets_.size() && i < values.size(); ++i) {
        if (GameObject* target = targets_[i].get()) writeOne(channels[i], *target, values[i]);
    }
}

}  // namespace hp
