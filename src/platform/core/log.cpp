/*
 * Keeps diagnostic lines in memory in the order they were logged; severity survives only as a text
 * prefix.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace hp {

void Log::info(std::string line) {
    add(std::move(line));
}
void Log::warn(std::string line) {
    add("warning: " + line);
}
void Log::error(std::string line) {
    add("error: " + line);
}

void Log::add(std::string line) {
    // Echo comes first because the next statement moves the text out of `line`.
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
}

// Compares whole lines, so a warning matches only with its "warning: " prefix.
bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Log::count(const std::string& line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace hp
