#include "platform/host/services_system.h"

#include "platform/core/engine.h"

namespace hp {

ServicesSystem::ServicesSystem(BuildSettings settings, std::filesystem::path dataFolder, std::uint64_t seed,
                               ServiceLogSink log)
    : settings_(std::move(settings)), dataFolder_(std::move(dataFolder)) {
    prefs_ = PrefsStore::open(dataFolder_, log);
    services_ = std::make_unique<LocalServices>(settings_, dataFolder_, seed, log);
}

ServicesSystem::~ServicesSystem() = default;

void ServicesSystem::recordAdCall(std::string call, std::string placement) {
    adCalls_.push_back({std::move(call), std::move(placement), engine().time().unscaledTime});
}

void ServicesSystem::advance(float) {
    services_->update(engine().time().unscaledTime);
}

ServicesSystem& services(const Component& c) {
    return *c.engine().system<ServicesSystem>();
}

}  // namespace hp
