/*
 * Gives the dependency check to a single front and routes event logging through that front's
 * state. onCreate either removes a late copy's object or marks this front as live and starts the
 * check, whose answer decides analyticsReady. LogEvent reads that flag on the live front, even
 * when it is called on a copy.
 */
#include "services/analytics_front.h"

#include "platform/core/engine.h"
#include "platform/host/services_system.h"

namespace hp {

AnalyticsFront* AnalyticsFront::Instance(const Engine& engine) {
    for (AnalyticsFront* front : engine.findComponents<AnalyticsFront>(true))
        if (front->liveInstance_) return front;
    return nullptr;
}

void AnalyticsFront::onCreate() {
    // This front's own flag is still false here, so Instance can only return another one. Setting
    // liveInstance_ before this check could make the front find and remove itself.
    if (Instance(engine())) {
        engine().removeObject(gameObject());
        return;
    }
    liveInstance_ = true;
    gameObject().keepAcrossSceneLoads();
    // The answer is handed over on the main thread; it writes only this front's status fields or the
    // error line.
    Ref<AnalyticsFront> self(this);
    Log* log = &engine().log();
    services(*this).analytics().checkDependencies([self, log](DependencyStatus status) {
        AnalyticsFront* front = self.get();
        // The front may be gone by the time the answer arrives; then neither the status nor the
        // error line is written.
        if (!front) return;
        front->dependencyStatus = status;
        if (status == DependencyStatus::Available)
            front->analyticsReady = true;
        else
            log->error("Could not resolve all analytics dependencies: " +
                       std::string(dependencyStatusName(status)));
    });
}

void AnalyticsFront::LogEvent(const std::string& info) {
    AnalyticsFront* front = liveInstance_ ? this : Instance(engine());
    if (!front || !front->analyticsReady) return;
    services(*this).analytics().logEvent(info);
}

void AnalyticsFront::reflect(ClassBuilder<AnalyticsFront>& c) {
    c.field("dependencyStatus", &AnalyticsFront::dependencyStatus)
        .field("analyticsReady", &AnalyticsFront::analyticsReady)
        .op("LogEvent", &AnalyticsFront::LogEvent);
}

}  // namespace hp
