/*
 * Checked readers that move JSON values into plain C++ types. Each one tests the type first and,
 * on a mismatch, records a fault at the value's pointer and returns false, leaving the output as
 * it was. The vector and rotation readers build on the number reader, and the keyed ones look up a
 * field and hand it to the reader for its type. Faults collect in one list, so a caller can carry
 * on and report several at once.
 */
#include "platform/animation/json_read.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace hp::json_read {

std::string typeName(const Json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

std::string formatNumber(double v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 0.10 prints as "0.1", 1234567 as
    // "1.23457e+06". The longest result fits well within the buffer.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold for
        // non-ASCII bytes; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void Reader::fault(const JsonPointer& pointer, std::string message) {
    faults_.push_back({pointer, std::move(message)});
}

// Unknown fields are reported one by one instead of stopping at the first, so a misspelt key shows
// up next to the other faults. Required fields are not checked here; that is left to the caller.
bool Reader::object(const Json& v, const JsonPointer& pointer,
                    std::initializer_list<std::string_view> known) {
    if (!v.is_object()) {
        fault(pointer, "expected an object, found " + typeName(v));
        return false;
    }
    bool good = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || k == it.key();
        if (!isKnown) {
            fault(jsonPointerChild(pointer, it.key()), "unknown field '" + it.key() + "'");
            good = false;
        }
    }
    return good;
}

bool Reader::array(const Json& v, const JsonPointer& pointer) {
    if (v.is_array()) return true;
    fault(pointer, "expected an array, found " + typeName(v));
    return false;
}

bool Reader::number(const Json& v, const JsonPointer& pointer, float& out) {
    if (!v.is_number()) {
        fault(pointer, "expected a number, found " + typeName(v));
        return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        fault(pointer, "expected a finite number");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool Reader::integer(const Json& v, const JsonPointer& pointer, int& out) {
    // Goes by how the number is stored: 2 passes, but 2.0 is held as floating point and is
    // refused.
    if (!v.is_number_integer()) {
        fault(pointer, "expected a whole number, found " + typeName(v));
        return false;
    }
    out = v.get<int>();
    return true;
}

bool Reader::boolean(const Json& v, const JsonPointer& pointer, bool& out) {
    if (!v.is_boolean()) {
        fault(pointer, "expected true or false, found " + typeName(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool Reader::string(const Json& v, const JsonPointer& pointer, std::string& out) {
    if (!v.is_string()) {
        fault(pointer, "expected a string, found " + typeName(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool Reader::vec3(const Json& v, const JsonPointer& pointer, Vec3& out) {
    if (!v.is_array() || v.size() != 3) {
        fault(pointer, "expected 3 numbers [x, y, z], found " + typeName(v));
        return false;
    }
    float c[3];
    bool good = true;
    // number() stands before && so that it runs even after a failure; swapped round, a second bad
    // component would go unreported.
    for (std::size_t i = 0; i < 3; ++i) good = number(v[i], jsonPointerChild(pointer, i), c[i]) && good;
    if (good) out = {c[0], c[1], c[2]};
    return good;
}

// The element count picks the form: three values are Euler angles in degrees, four a quaternion
// with w last.
bool Reader::rotation(const Json& v, const JsonPointer& pointer, Quat& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        fault(pointer, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w], found " +
                           typeName(v));
        return false;
    }
    float c[4] = {0, 0, 0, 1};
    bool good = true;
    for (std::size_t i = 0; i < v.size(); ++i)
        good = number(v[i], jsonPointerChild(pointer, i), c[i]) && good;
    if (!good) return false;
    if (v.size() == 3) {
        out = Quat::euler(c[0], c[1], c[2]);
        return true;
    }
    // Compares the squared length, so the limit is a length of about 1e-6. Normalizing anything
    // shorter would divide by almost nothing.
    if (c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3] < 1e-12f) {
        fault(pointer, "a quaternion of length zero is no rotation");
        return false;
    }
    // Input need not have unit length: [0, 0, 0, 2] has squared length 4 and becomes [0, 0, 0, 1].
    out = Quat{c[0], c[1], c[2], c[3]}.normalized();
    return true;
}

bool Reader::optNumber(const Json& obj, const JsonPointer& pointer, const char* key, float& out) {
    auto it = obj.find(key);
    // An absent key counts as success and keeps the value the caller put in out, so defaults must
    // be set beforehand. A key that is present with null is still a fault.
    return it == obj.end() || number(*it, jsonPointerChild(pointer, key), out);
}

bool Reader::optBoolean(const Json& obj, const JsonPointer& pointer, const char* key, bool& out) {
    auto it = obj.find(key);
    return it == obj.end() || boolean(*it, jsonPointerChild(pointer, key), out);
}

bool Reader::optString(const Json& obj, const JsonPointer& pointer, const char* key, std::string& out) {
    auto it = obj.find(key);
    return it == obj.end() || string(*it, jsonPointerChild(pointer, key), out);
}

bool Reader::reqString(const Json& obj, const JsonPointer& pointer, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        // Points at the enclosing object, since the missing field has no place of its own; a value
        // of the wrong type is reported at the field itself.
        fault(pointer, std::string("missing field '") + key + "'");
        return false;
    }
    return string(*it, jsonPointerChild(pointer, key), out);
}

}  // namespace hp::json_read
