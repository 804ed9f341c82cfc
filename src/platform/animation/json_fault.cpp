/*
 * Turns faults into readable lines, putting the JSON pointer before the message where there is
 * one.
 */
#include "platform/animation/json_fault.h"

namespace hp {

std::string JsonFault::place() const {
    return pointer.empty() ? std::string() : jsonPointer(pointer);
}

std::string JsonFault::text() const {
    // A fault at the root has no place to show, so the separator is left out.
    if (pointer.empty()) return message;
    return place() + ": " + message;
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
