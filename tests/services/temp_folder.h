/*
 * Gives a test its own scratch folder tied to an object's lifetime, and reads text files back as
 * lines.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hp::test {

// A fresh, empty folder under the system temp folder, removed when the test ends.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and is stored in path_ only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "hp-services-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // With the error_code overload a failed removal is dropped instead of thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace hp::test
