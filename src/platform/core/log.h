// The developer log: plain diagnostic lines, kept for the runner's report and echoed to stderr if asked.
#pragma once

#include <string>
#include <vector>

namespace hp {

class Log {
  public:
    void info(std::string line);
    void warn(std::string line);
    void error(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }
    // Echo every line to standard error as it is logged (the windowed game does; tests do not).
    void setEcho(bool echo) { echo_ = echo; }
    bool contains(const std::string& line) const;
    int count(const std::string& line) const;

  private:
    void add(std::string line);
    std::vector<std::string> lines_;
    bool echo_ = false;
};

}  // namespace hp
