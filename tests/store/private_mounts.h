// Test support: mounts that only this test process sees. The first call moves the process into a
// mount namespace of its own with private propagation, so a tmpfs or a read-only bind mount made here
// never shows outside and goes away with the process at the latest. Needs the right to mount (root
// here); callers skip when a step returns a reason.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace hp::test {

inline std::string mountFailure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Empty on success, else why mounts cannot be made here.
inline std::string usePrivateMounts() {
    static std::string reason = [] {
        if (unshare(CLONE_NEWNS) != 0) return mountFailure("unshare");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return mountFailure("private /");
        return std::string();
    }();
    return reason;
}

// A mount over `target`, taken down when this goes.
class PrivateMount {
  public:
    PrivateMount() = default;
    ~PrivateMount() { release(); }
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    // A tmpfs of `bytes` over the folder `target`.
    std::string tmpfs(const std::filesystem::path& target, long bytes) {
        if (std::string reason = usePrivateMounts(); !reason.empty()) return reason;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0) return mountFailure("tmpfs");
        target_ = target;
        return {};
    }

    // `target` (a file or a folder) bound onto itself and made read-only: even root cannot write it.
    std::string readOnly(const std::filesystem::path& target) {
        if (std::string reason = usePrivateMounts(); !reason.empty()) return reason;
        if (mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return mountFailure("bind");
        target_ = target;
        if (mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return mountFailure("read-only remount");
        return {};
    }

    void release() {
        if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
        target_.clear();
    }

  private:
    std::filesystem::path target_;
};

}  // namespace hp::test
