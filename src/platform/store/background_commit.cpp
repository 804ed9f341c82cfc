/*
 * Hands one set of writes at a time to a long-lived worker. start() fills the shared fields under
 * the mutex and wakes work(), which commits and stores an outcome for take() to collect. running_
 * is outside the mutex because only the caller's side touches it.
 */
#include "platform/store/background_commit.h"

#include <utility>

namespace hp::store_detail {

BackgroundCommit::~BackgroundCommit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void BackgroundCommit::start(PrefsFile& file, Values writes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        file_ = &file;
        writes_ = std::move(writes);
        outcome_.reset();
        pending_ = true;
    }
    running_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
    wake_.notify_one();
}

std::optional<SqliteStatus> BackgroundCommit::take(bool wait) {
    // Without a started commit no outcome would ever arrive, and waiting would block forever.
    if (!running_) return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) finished_.wait(lock, [this] { return outcome_.has_value(); });
    if (!outcome_) return std::nullopt;
    running_ = false;
    std::optional<SqliteStatus> outcome = std::move(outcome_);
    // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
    outcome_.reset();
    return outcome;
}

void BackgroundCommit::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        // Testing pending_ rather than stop_ lets writes handed over just before destruction still
        // be committed.
        if (!pending_) return;  // stopping with nothing handed over
        pending_ = false;
        PrefsFile* file = file_;
        Values writes = std::move(writes_);
        // Released during the commit so that take(false) can look for an outcome without waiting
        // for the disk.
        lock.unlock();
        SqliteStatus status = commitWrites(*file, writes);
        lock.lock();
        outcome_ = std::move(status);
        finished_.notify_all();
    }
}

}  // namespace hp::store_detail
