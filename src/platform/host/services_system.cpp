/*
 * Owns the prefs store and the local services and ties them to the frame: services step on
 * unscaled time, so they go on while the game is paused, and prefs are saved at the frame's end.
 */
#include "platform/host/services_system.h"

#include "platform/core/engine.h"

namespace hp {

ServicesSystem::ServicesSystem(BuildSettings settings, std::filesystem::path dataFolder, std::uint64_t seed,
                               ServiceLogSink log, ServiceLogSink storeLog)
    : settings_(std::move(settings)), dataFolder_(std::move(dataFolder)) {
    // The general log is copied here, not moved, because the services below still need it.
    prefs_ = PrefsStore::open(dataFolder_, storeLog ? std::move(storeLog) : log);
    // The writes of one frame are saved together: a level completion is saved whole or not at all.
    prefs_->saveAtFrameEnd(true);
    services_ = std::make_unique<LocalServices>(settings_, dataFolder_, seed, log);
}

ServicesSystem::~ServicesSystem() = default;

void ServicesSystem::frameEnded() {
    prefs_->frameEnded();
    // Asked for after the save, so that trouble noted during it reaches the toast at once.
    if (auto notice = prefs_->takeNotice()) services_->app().toasts().showToast(std::move(*notice));
}

void ServicesSystem::recordAdCall(std::string call, std::string placement) {
    adCalls_.push_back({std::move(call), std::move(placement), engine().time().unscaledTime});
}

void ServicesSystem::advance(float) {
    services_->update(engine().time().unscaledTime);
}

ServicesSystem& services(const Component& c) {
    // The engine must already hold a ServicesSystem, as the result is dereferenced directly.
    return *c.engine().system<ServicesSystem>();
}

}  // namespace hp
