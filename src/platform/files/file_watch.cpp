/*
 * Reports which files of a set changed, from one of two sources settled at construction: inotify
 * events on their folders, or a comparison of stored stamps. watch() normalises the paths, takes
 * the first stamps and, for inotify, registers each parent folder once. changes() then gathers
 * into a sorted set, so a file hit by several events comes out once, under its normalised path and
 * not the spelling the caller passed.
 */
#include "platform/files/file_watch.h"

#include <system_error>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace hp {

namespace fs = std::filesystem;

namespace {
// Works on the text of the path, so a file that does not exist yet gets one too and links are not
// resolved: in /data, "a/../b.txt" becomes "/data/b.txt".
fs::path normalised(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal();
}
}  // namespace

FileWatch::FileWatch(Method preferred) : method_(Method::Poll) {
#if defined(__linux__)
    if (preferred == Method::Notify) {
        // Non-blocking lets readNotifications() read until nothing is left without stalling the
        // frame; close-on-exec keeps the descriptor out of programs started by runProgram().
        notifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notifyFd_ >= 0) method_ = Method::Notify;
    }
#else
    (void)preferred;
#endif
}

FileWatch::~FileWatch() {
#if defined(__linux__)
    if (notifyFd_ >= 0) close(notifyFd_);
#endif
}

FileWatch::Stamp FileWatch::stampOf(const fs::path& file) {
    Stamp s;
    std::error_code ec;
    auto status = fs::status(file, ec);
    // A missing file gives the default stamp, so creation and removal show up as a plain
    // difference between stamps.
    if (ec || !fs::is_regular_file(status)) return s;
    s.exists = true;
    s.time = fs::last_write_time(file, ec);
    s.size = fs::file_size(file, ec);
    return s;
}

void FileWatch::watch(const std::vector<fs::path>& files) {
    files_.clear();
    for (auto& f : files) files_.insert(normalised(f));
    stamps_.clear();
    for (auto& f : files_) stamps_.emplace_back(f, stampOf(f));
    lastPoll_ = std::chrono::steady_clock::now();
#if defined(__linux__)
    if (method_ != Method::Notify) return;
    for (auto& [wd, folder] : folderWatches_) inotify_rm_watch(notifyFd_, wd);
    folderWatches_.clear();
    // Folders are watched instead of files because a save by rename puts a new file under the old
    // name, which a watch on the old file would not follow.
    std::set<fs::path> folders;
    for (auto& f : files_) folders.insert(f.parent_path());
    // Close-write catches a save in place (once the file is whole), moved-to a save by rename, delete a
    // removal; a bare create is left out, the file is still empty then.
    const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB;
    for (auto& folder : folders) {
        int wd = inotify_add_watch(notifyFd_, folder.c_str(), mask);
        if (wd >= 0) folderWatches_.emplace_back(wd, folder);
    }
#endif
}

void FileWatch::readNotifications(std::set<fs::path>& changed) {
#if defined(__linux__)
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t n = read(notifyFd_, buffer, sizeof buffer);
        if (n <= 0) return;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            auto* ev = reinterpret_cast<inotify_event*>(buffer + at);
            // Records vary in length: the header is followed by len bytes of padded name. Stepping
            // on before the checks below keeps the loop moving when a record is skipped.
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            // An event about the folder itself carries no name.
            if (ev->len == 0) continue;
            for (auto& [wd, folder] : folderWatches_) {
                if (wd != ev->wd) continue;
                fs::path file = folder / ev->name;
                if (files_.count(file)) changed.insert(file);
            }
        }
    }
#else
    (void)changed;
#endif
}

void FileWatch::pollStamps(std::set<fs::path>& changed) {
    const auto now = std::chrono::steady_clock::now();
    // Returning early loses nothing, as the stamps stay untouched: at 100 ms, a call 40 ms after
    // the last poll reports nothing and one at 100 ms compares.
    if (pollInterval_.count() > 0 && now - lastPoll_ < pollInterval_) return;
    lastPoll_ = now;
    for (auto& [file, stamp] : stamps_) {
        Stamp current = stampOf(file);
        if (current == stamp) continue;
        stamp = current;
        changed.insert(file);
    }
}

std::vector<fs::path> FileWatch::changes() {
    std::set<fs::path> changed;
    if (method_ == Method::Notify) {
        readNotifications(changed);
        // Keep the stamps current, so that a later switch to polling does not see old news.
        for (auto& [file, stamp] : stamps_)
            if (changed.count(file)) stamp = stampOf(file);
    } else {
        pollStamps(changed);
    }
    return {changed.begin(), changed.end()};
}

}  // namespace hp
