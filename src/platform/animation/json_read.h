// Small readers shared by the clip and controller parsers: each checks one JSON value, records a fault
// at its pointer when the value is wrong, and tells whether it succeeded.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/animation/json_fault.h"
#include "platform/core/math.h"

namespace hp::json_read {

using Json = nlohmann::json;

class Reader {
  public:
    explicit Reader(JsonFaults& faults) : faults_(faults) {}

    void fault(const JsonPointer& pointer, std::string message);
    bool ok() const { return faults_.size() == start_; }
    std::size_t faultCount() const { return faults_.size(); }

    // The value must be an object; every member not named in `known` is reported as unknown.
    bool object(const Json& v, const JsonPointer& pointer, std::initializer_list<std::string_view> known);
    bool array(const Json& v, const JsonPointer& pointer);

    bool number(const Json& v, const JsonPointer& pointer, float& out);
    bool integer(const Json& v, const JsonPointer& pointer, int& out);
    bool boolean(const Json& v, const JsonPointer& pointer, bool& out);
    bool string(const Json& v, const JsonPointer& pointer, std::string& out);
    bool vec3(const Json& v, const JsonPointer& pointer, Vec3& out);
    // Three numbers (Euler degrees) or four (a quaternion x, y, z, w).
    bool rotation(const Json& v, const JsonPointer& pointer, Quat& out);

    // Optional members: untouched `out` when absent.
    bool optNumber(const Json& obj, const JsonPointer& pointer, const char* key, float& out);
    bool optBoolean(const Json& obj, const JsonPointer& pointer, const char* key, bool& out);
    bool optString(const Json& obj, const JsonPointer& pointer, const char* key, std::string& out);
    // Required string member.
    bool reqString(const Json& obj, const JsonPointer& pointer, const char* key, std::string& out);

  private:
    JsonFaults& faults_;
    std::size_t start_ = faults_.size();
};

std::string typeName(const Json& v);
std::string formatNumber(double v);  // shortest readable form: 1, 0.5, 2.25
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace hp::json_read
