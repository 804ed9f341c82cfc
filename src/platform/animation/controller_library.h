// Shared animator controllers: files under assets/animators/ named by their file name without ".json"
// ("Door" is assets/animators/Door.json), read once and shared by every animator that names them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/controller.h"

namespace hp {

// assets/animators/<name>.json below `assetsDir`.
std::string animatorControllerPath(std::string_view assetsDir, std::string_view name);
// A controller name is a file name, optionally in subfolders ("characters/Teacher"), never leaving the
// folder.
bool isValidControllerName(std::string_view name);

// Reads and checks one controller file. On faults returns nullptr and appends lines
// "<path>: /json/pointer: message".
std::shared_ptr<const AnimatorController> loadAnimatorControllerFile(const std::string& path,
                                                                     std::vector<std::string>& faults);

// Reads every controller file under <assetsDir>/animators/ (subfolders too) and returns the fault lines of
// all of them; an absent folder has no faults. For asset checks that also cover unreferenced files.
std::vector<std::string> checkAnimatorControllerFiles(const std::string& assetsDir);

class AnimatorControllerLibrary {
  public:
    explicit AnimatorControllerLibrary(std::string assetsDir = {}) : assetsDir_(std::move(assetsDir)) {}

    void setAssetsDir(std::string dir);
    const std::string& assetsDir() const { return assetsDir_; }

    // Makes a controller available by name (tests, generated controllers); replaces a file's.
    void add(std::string name, std::shared_ptr<const AnimatorController> controller);
    // The named controller, read from its file on first use. nullptr (with the faults) when it is
    // missing or faulty; a failed name is not read again.
    std::shared_ptr<const AnimatorController> get(std::string_view name, std::vector<std::string>& faults);

  private:
    struct Entry {
        std::shared_ptr<const AnimatorController> controller;
        std::vector<std::string> faults;
    };
    std::string assetsDir_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace hp
