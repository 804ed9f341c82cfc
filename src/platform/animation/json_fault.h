// Faults found while reading animation data from JSON. Each one names the place inside the document it
// was read from as a JSON pointer, so the scene loader can report it as `file: /json/pointer: message`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json_document.h"

namespace hp {

struct JsonFault {
    JsonPointer pointer;  // from the root of the document given to the parser (no tokens = the root)
    std::string message;

    // "/tracks/0/keys" ("" at the root).
    std::string place() const;
    // "/tracks/0/keys: message" (or just the message at the root).
    std::string text() const;
};

using JsonFaults = std::vector<JsonFault>;

// All faults as lines of text, one per fault, each prefixed with `prefix` (a file name, say).
std::string describeFaults(const JsonFaults& faults, std::string_view prefix = {});

}  // namespace hp
