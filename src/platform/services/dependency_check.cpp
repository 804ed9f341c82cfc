/*
 * Runs one check on a worker thread and hands the answer over through result_, under mutex_. The
 * constructor starts the worker, poll() looks at the slot as it stands, wait() sleeps until it is
 * filled, and the destructor joins.
 */
#include "platform/services/dependency_check.h"

#include <fstream>
#include <system_error>

namespace hp {

DependencyCheck::DependencyCheck(std::filesystem::path dataFolder, std::string logFile,
                                 std::optional<DependencyStatus> simulatedStatus)
    : worker_([this, dataFolder = std::move(dataFolder), logFile = std::move(logFile), simulatedStatus] {
          // A simulated status skips run(), so neither folder nor log file is created.
          const DependencyStatus status = simulatedStatus ? *simulatedStatus : run(dataFolder, logFile);
          {
              std::lock_guard lock(mutex_);
              result_ = status;
          }
          finished_.notify_all();
      }) {}

DependencyCheck::~DependencyCheck() {
    if (worker_.joinable()) worker_.join();
}

std::optional<DependencyStatus> DependencyCheck::poll() {
    std::lock_guard lock(mutex_);
    return result_;
}

DependencyStatus DependencyCheck::wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers a worker that finished before this call: its notification has passed,
    // but result_ is set.
    finished_.wait(lock, [this] { return result_.has_value(); });
    return *result_;
}

DependencyStatus DependencyCheck::run(const std::filesystem::path& dataFolder, const std::string& logFile) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (!std::filesystem::is_directory(dataFolder, ec)) return DependencyStatus::UnavailableMissing;
    // Append mode creates a missing log and keeps the content of an existing one.
    std::ofstream probe(dataFolder / logFile, std::ios::app);
    if (!probe) return DependencyStatus::UnavailablePermission;
    return DependencyStatus::Available;
}

}  // namespace hp
