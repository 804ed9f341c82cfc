// Watches a set of files for changes: saved, replaced (an editor's write-and-rename), created or removed.
// On Linux it listens to inotify on the files' folders; elsewhere, or when inotify cannot start, or when
// asked, it compares each file's modification time and size at every poll. Nothing blocks: changes()
// returns what changed since the last call.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hp {

class FileWatch {
  public:
    enum class Method { Notify, Poll };

    // `preferred` Notify falls back to polling when inotify is not there.
    explicit FileWatch(Method preferred = Method::Notify);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    Method method() const { return method_; }
    // The files to watch (replaces the earlier set). A file that does not exist yet is watched for its
    // creation as long as its folder exists.
    void watch(const std::vector<std::filesystem::path>& files);
    const std::set<std::filesystem::path>& files() const { return files_; }
    // Polling looks at the files at most this often (wall time); 0 looks at every call.
    void setPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }

    // The watched files that changed since the last call, each once, sorted.
    std::vector<std::filesystem::path> changes();

  private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);
    void readNotifications(std::set<std::filesystem::path>& changed);
    void pollStamps(std::set<std::filesystem::path>& changed);

    Method method_;
    int notifyFd_ = -1;
    std::vector<std::pair<int, std::filesystem::path>> folderWatches_;  // watch descriptor, folder
    std::set<std::filesystem::path> files_;
    std::vector<std::pair<std::filesystem::path, Stamp>> stamps_;  // polling
    std::chrono::milliseconds pollInterval_{100};
    std::chrono::steady_clock::time_point lastPoll_{};
};

}  // namespace hp
