/*
 * Turns a controller name into a shared, read-only animator controller and remembers the outcome.
 * A lookup goes from the name check to a path, then through the JSON reader and the controller
 * parser; the result is stored under the name together with its fault lines, so success and
 * failure alike are answered from memory next time. The folder check runs the same file loader
 * over a whole tree but keeps only the faults.
 */
#include "platform/animation/controller_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/animation/controller_json.h"
#include "platform/core/json_document.h"

namespace hp {

std::string animatorControllerPath(std::string_view assetsDir, std::string_view name) {
    std::string path(assetsDir);
    // "assets" and "assets/" both lead to "assets/animators/Door.json"; an empty folder gives the
    // relative "animators/Door.json".
    if (!path.empty() && path.back() != '/') path += '/';
    path += "animators/";
    path += name;
    path += ".json";
    return path;
}

// Walks the name one slash-separated part at a time. For "characters/Teacher" (18 characters) the
// parts are 0 to 10 and 11 to 18, then start becomes 19 and the loop ends. Rejecting "." and ".."
// as whole parts keeps the path inside the animators folder, while a name like "a..b" still
// passes.
bool isValidControllerName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return name.find('\\') == std::string_view::npos;
}

std::shared_ptr<const AnimatorController> loadAnimatorControllerFile(const std::string& path,
                                                                     std::vector<std::string>& faults) {
    std::string fault;
    std::optional<nlohmann::json> json = readJsonDocument(path, path, fault);
    if (!json) {
        faults.push_back(fault);
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    JsonFaults jsonFaults;
    // Stays false when the parser throws, so an exception takes the same fault path as a rejected
    // document and the half-filled controller is dropped.
    bool parsed = false;
    try {
        parsed = parseAnimatorController(*json, *controller, jsonFaults);
    } catch (const nlohmann::json::exception& e) {
        // A value of a type no check expected: a fault, never a crash.
        jsonFaults.push_back({{}, jsonExceptionMessage(e)});
    }
    if (!parsed) {
        for (const JsonFault& f : jsonFaults) faults.push_back(jsonFault(path, f.pointer, f.message));
        return nullptr;
    }
    if (controller->name.empty()) {
        // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole path is
        // the file name.
        std::string file = path.substr(path.find_last_of('/') + 1);
        // Cuts the five characters of ".json", so the path must end with it: "Door.json" becomes
        // "Door". Subfolders are not part of this name.
        controller->name = file.substr(0, file.size() - 5);
    }
    return controller;
}

std::vector<std::string> checkAnimatorControllerFiles(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> faults;
    fs::path folder = fs::path(assetsDir) / "animators";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return faults;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the fault lines in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) loadAnimatorControllerFile(f.string(), faults);
    return faults;
}

void AnimatorControllerLibrary::setAssetsDir(std::string dir) {
    assetsDir_ = std::move(dir);
    // Names that failed may exist in the new folder; controllers already handed out stay valid.
    std::erase_if(entries_, [](const auto& e) { return e.second.controller == nullptr; });
}

void AnimatorControllerLibrary::add(std::string name, std::shared_ptr<const AnimatorController> controller) {
    // Replaces the whole entry, so faults left by an earlier failed lookup of this name go too.
    entries_[std::move(name)] = Entry{std::move(controller), {}};
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::get(std::string_view name,
                                                                         std::vector<std::string>& faults) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Entry e;
        if (!isValidControllerName(name)) {
            // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string
            // temporary (GCC bug 105651).
            std::string fault = "'";
            fault += name;
            e.faults.push_back(fault + "' is not a controller name");
        } else if (assetsDir_.empty()) {
            e.faults.push_back("no controller '" + std::string(name) + "' (no assets folder is set)");
        } else {
            // Faults go into the entry, not straight to the caller, so that later calls can repeat
            // them.
            e.controller = loadAnimatorControllerFile(animatorControllerPath(assetsDir_, name), e.faults);
        }
        it = entries_.emplace(std::string(name), std::move(e)).first;
    }
    // Runs for remembered entries as well: each call for a failed name appends its faults again.
    faults.insert(faults.end(), it->second.faults.begin(), it->second.faults.end());
    return it->second.controller;
}

}  // namespace hp
