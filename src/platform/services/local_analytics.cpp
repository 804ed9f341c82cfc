/*
 * Runs the dependency check and the event log of one machine. Both hang on the clock that update()
 * sets: a check's due time is counted from it, and record() stamps events with it. The three
 * logEvent() overloads build an event and pass it to record(), which drops it until
 * startDefaultInstance() has run. After that an event goes to the file while the file is usable,
 * and to memory in either case.
 */
#include "platform/services/local_analytics.h"

#include <nlohmann/json.hpp>

#include "platform/services/dependency_check.h"

namespace hp {

// The switch has no default, so a compiler can warn when a new status lacks a case; the final
// return covers values outside the enumerators.
std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

LocalAnalytics::LocalAnalytics(std::filesystem::path dataFolder, AnalyticsSettings settings,
                               ServiceLogSink log)
    : dataFolder_(std::move(dataFolder)), settings_(std::move(settings)), log_(std::move(log)) {}

LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::checkDependencies(DependencyCheckDone onDone) {
    PendingCheck pending;
    pending.check =
        std::make_unique<DependencyCheck>(dataFolder_, settings_.logFile, settings_.simulatedStatus);
    // Counted from the time of the last update(), not from a fresh clock reading: with the clock
    // at 2.0 and a setting of 0.5, the answer is due in the first update() from 2.5 on.
    pending.dueAt = clock_.now + settings_.dependencyCheckSeconds;
    pending.onDone = std::move(onDone);
    pending_.push_back(std::move(pending));
}

void LocalAnalytics::update(double unscaledNow) {
    clock_.now = unscaledNow;
    // Take the due checks out first: a handler may start another check.
    std::vector<PendingCheck> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (clock_.reached(it->dueAt)) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingCheck& pending : due) {
        // Blocks the calling thread if the worker is not done. The entry has already left
        // pending_, so inside the handler checkRunning() tells only of checks that are still to
        // come.
        const DependencyStatus status = pending.check->wait();
        pending.check.reset();
        if (pending.onDone) pending.onDone(status);
    }
}

void LocalAnalytics::startDefaultInstance() {
    if (started_) return;
    // Set before the file is opened, so a failed open still counts as started: events are then
    // kept in memory and a second call does not retry. The error from creating the folder is
    // ignored because the open fails in its turn.
    started_ = true;
    std::error_code ec;
    std::filesystem::create_directories(dataFolder_, ec);
    file_.open(logFilePath(), std::ios::app | std::ios::binary);
    if (!file_) say("cannot open " + logFilePath().string() + "; events are kept in memory only");
}

void LocalAnalytics::logEvent(std::string_view name) {
    record({std::string(name), {}, {}, {}, 0.0});
}

void LocalAnalytics::logEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    record({std::string(name), std::string(parameter), std::string(value), {}, 0.0});
}

void LocalAnalytics::logEvent(std::string_view name, std::string_view parameter, double value) {
    record({std::string(name), std::string(parameter), {}, value, 0.0});
}

void LocalAnalytics::record(AnalyticsEvent event) {
    if (!started_) {
        say("not started yet; dropped event \"" + event.name + "\"");
        return;
    }
    event.at = clock_.now;
    if (file_.is_open()) {
        nlohmann::json line = {{"event", event.name}, {"at", event.at}};
        if (event.parameter) line["param"] = *event.parameter;
        if (event.textValue) line["value"] = *event.textValue;
        // Shares the "value" key with the text case; no logEvent() overload sets both.
        if (event.numberValue) line["value"] = *event.numberValue;
        // By default dump() throws on invalid UTF-8; the replace handler substitutes such bytes
        // instead, so an odd event name cannot end the frame with an exception.
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushing here makes a failed write show in the stream state tested next. Closing the
        // file then makes is_open() false, so the message is given once and later events skip the
        // file.
        file_.flush();
        if (!file_) {
            say("could not write to " + logFilePath().string() + "; events are kept in memory only");
            file_.close();
        }
    }
    events_.push_back(std::move(event));
}

void LocalAnalytics::say(std::string line) const {
    if (log_) log_("analytics: " + std::move(line));
}

}  // namespace hp
