/*
 * Answers owner-based queries for a component and switches it on or off. Turning on runs
 * onCreate() the first time, then marks it live, tells the engine, calls onEnable() and queues the
 * start if that has not run.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace hp {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

std::string_view Component::typeName() const {
    return classInfo_ ? std::string_view(classInfo_->name) : "";
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && !removed_ && owner_->activeInHierarchy() && owner_->placed();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new flag is kept even when no hooks can run now.
    if (!owner_ || !owner_->placed() || removed_ || !owner_->activeInHierarchy()) return;
    Engine& e = owner_->engine();
    if (on) {
        if (!created_) {
            created_ = true;
            onCreate();
        }
        // Checked again because onCreate() may itself have called setEnabled(): if it disabled the
        // component, onEnable() must not run.
        if (enabled_ && !live_) {
            live_ = true;
            e.componentWentLive(*this);
            onEnable();
            if (!started_) e.queueStart(*this);
        }
    } else if (live_) {
        live_ = false;
        e.componentWentDormant(*this);
        onDisable();
    }
}

}  // namespace hp
