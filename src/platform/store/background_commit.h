#pragma once

// Internal to the store module: one commit at a time on a worker thread, so that the full sync of a
// frame's save never holds up the frame. The thread starts with the first commit.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/store/prefs_file.h"

namespace hp::store_detail {

class BackgroundCommit {
  public:
    BackgroundCommit() = default;
    // Lets a running commit finish, then ends the thread.
    ~BackgroundCommit();
    BackgroundCommit(const BackgroundCommit&) = delete;
    BackgroundCommit& operator=(const BackgroundCommit&) = delete;

    // Commits `writes` to `file` in one transaction on the worker. Until take() hands out the outcome
    // the caller leaves `file` alone.
    void start(PrefsFile& file, Values writes);
    // A commit was started and its outcome has not been taken yet.
    bool running() const { return running_; }
    // The outcome once the commit has finished (waiting for it with `wait`); nothing while it runs.
    std::optional<SqliteStatus> take(bool wait);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::thread thread_;
    PrefsFile* file_ = nullptr;
    Values writes_;
    bool pending_ = false;  // handed over, not yet picked up by the worker
    bool stop_ = false;
    std::optional<SqliteStatus> outcome_;
    bool running_ = false;  // the caller's side: started and not taken
};

}  // namespace hp::store_detail
