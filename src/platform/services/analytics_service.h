#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Answer of the analytics dependency check; only Available lets the service come up.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

std::string_view dependencyStatusName(DependencyStatus status);

// One logged event: bare, or with one parameter holding text or a number.
struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> parameter;  // parameter name
    std::optional<std::string> textValue;  // set with `parameter` for a text parameter
    std::optional<double> numberValue;     // set with `parameter` for a numeric parameter
    double at = 0.0;                       // unscaled seconds since start
};

using DependencyCheckDone = std::function<void(DependencyStatus)>;

// The analytics service as the game sees it. Main thread only; the dependency check does its work
// elsewhere but its answer is handed back inside update().
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // Starts a dependency check; `onDone` runs later on the main thread, inside update().
    virtual void checkDependencies(DependencyCheckDone onDone) = 0;
    // Fetching the default instance brings the service up; events before that are dropped.
    virtual void startDefaultInstance() = 0;
    virtual bool started() const = 0;

    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameter, std::string_view value) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameter, double value) = 0;

    // Called once per frame with unscaled seconds since start.
    virtual void update(double unscaledNow) = 0;
};

}  // namespace hp
