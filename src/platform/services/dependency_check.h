#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/services/analytics_service.h"

namespace hp {

// One analytics dependency check running on its own worker thread: it confirms that the data folder
// exists (making it if needed) and that the event log there can be appended to. The worker touches
// nothing but its own copies and the result slot below, which is guarded by a mutex.
class DependencyCheck {
  public:
    DependencyCheck(std::filesystem::path dataFolder, std::string logFile,
                    std::optional<DependencyStatus> simulatedStatus);
    ~DependencyCheck();  // waits for the worker
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;

    // The answer if the worker has finished; never blocks.
    std::optional<DependencyStatus> poll();
    // Blocks until the worker has finished and returns its answer.
    DependencyStatus wait();

  private:
    static DependencyStatus run(const std::filesystem::path& dataFolder, const std::string& logFile);

    std::mutex mutex_;
    std::condition_variable finished_;
    std::optional<DependencyStatus> result_;
    std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace hp
