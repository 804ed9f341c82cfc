#include "platform/animation/json_fault.h"

namespace hp {

std::string JsonFault::text() const {
    if (pointer.empty()) return message;
    return pointer + ": " + message;
}

std::string jsonPointerChild(std::string_view pointer, std::string_view key) {
    std::string out(pointer);
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string jsonPointerChild(std::string_view pointer, std::size_t index) {
    return std::string(pointer) + "/" + std::to_string(index);
}

std::string describeFaults(const JsonFaults& faults, std::string_view prefix) {
    std::string out;
    for (const JsonFault& f : faults) {
        if (!prefix.empty()) {
            out += prefix;
            out += ": ";
        }
        out += f.text();
        out += '\n';
    }
    return out;
}

}  // namespace hp
