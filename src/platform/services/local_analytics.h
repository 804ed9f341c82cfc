#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/services/analytics_service.h"
#include "platform/services/build_settings.h"
#include "platform/services/service_log.h"

namespace hp {

class DependencyCheck;

// Analytics kept on this machine: each event is appended as one JSON line to the log file in the data
// folder ({"at":…,"event":…,"param":…,"value":…}) and kept in memory for the runner's report.
//
// A dependency check runs on a worker thread; its answer is handed to the main thread and reaches the
// caller in the first update() at least `dependencyCheckSeconds` after the check began (waiting for the
// worker there if it is still busy), so a run with a fixed frame time always sees it in the same frame.
class LocalAnalytics final : public AnalyticsService {
  public:
    LocalAnalytics(std::filesystem::path dataFolder, AnalyticsSettings settings, ServiceLogSink log = {});
    ~LocalAnalytics() override;  // waits for any running check

    void checkDependencies(DependencyCheckDone onDone) override;
    void startDefaultInstance() override;
    bool started() const override { return started_; }

    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view parameter, std::string_view value) override;
    void logEvent(std::string_view name, std::string_view parameter, double value) override;

    void update(double unscaledNow) override;

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::filesystem::path logFilePath() const { return dataFolder_ / settings_.logFile; }
    bool checkRunning() const { return !pending_.empty(); }

  private:
    struct PendingCheck {
        std::unique_ptr<DependencyCheck> check;
        double dueAt = 0.0;
        DependencyCheckDone onDone;
    };

    void record(AnalyticsEvent event);
    void say(std::string line) const;

    std::filesystem::path dataFolder_;
    AnalyticsSettings settings_;
    ServiceLogSink log_;
    ServiceClock clock_;
    bool started_ = false;
    std::ofstream file_;
    std::vector<AnalyticsEvent> events_;
    std::vector<PendingCheck> pending_;
};

}  // namespace hp
