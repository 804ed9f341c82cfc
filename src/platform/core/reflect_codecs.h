// How each field type is read from a scene file, written to a report, and copied when a template is cloned.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"

namespace hp {

namespace codec_detail {
// A number a float holds (3.5e38 and beyond do not).
inline bool finiteFloat(const Json& j, float& out) {
    // The check is made on the narrowed float, not on the double. A false result can leave a
    // non-finite value in out, so callers pass a local and copy it on only after true.
    if (!j.is_number()) return false;
    out = static_cast<float>(j.get<double>());
    return std::isfinite(out);
}
// Fills out from an array whose length lies between minCount and maxCount; out needs room for
// maxCount floats. It stops at the first bad element, so [1, "a", 3] stores 1 and then returns
// false. Callers therefore read into a scratch array and build their value only on true.
inline bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& got) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    got = j.size();
    for (size_t i = 0; i < j.size(); ++i)
        if (!finiteFloat(j[i], out[i])) return false;
    return true;
}
}  // namespace codec_detail

// Supplies remap for codecs whose values are cloned as they stand: the clone gets a copy and the
// map is ignored. Codecs for references, and for containers that may hold them, define their own
// remap, because a copied reference would still point into the template.
template <class T>
struct PlainRemap {
    static T remap(const T& v, const CloneMap&) { return v; }
};

template <>
struct Codec<bool> : PlainRemap<bool> {
    static std::string name() { return "bool"; }
    // The integers 0 and 1 are taken as well as true and false. Anything else, such as 2, 1.0 or
    // "true", fails and leaves out as it was.
    static void decode(const Json& j, DecodeContext& ctx, bool& out) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<std::int64_t>() == 0 || j.get<std::int64_t>() == 1))
            out = j.get<std::int64_t>() == 1;
        else
            ctx.fail("expected true or false");
    }
    static Json encode(bool v) { return v; }
};

template <>
struct Codec<int> : PlainRemap<int> {
    static std::string name() { return "int"; }
    // A whole number that an int holds (3, -2, 4.0); false for 2.5, 1e12 or anything not a number.
    static bool fits(const Json& j, int& out) {
        constexpr double kLow = static_cast<double>(std::numeric_limits<int>::min());
        constexpr double kHigh = static_cast<double>(std::numeric_limits<int>::max());
        // The unsigned case must come first, since is_number_integer is true for unsigned values
        // too. Read as signed, 18446744073709551615 would become -1 and pass the range test below.
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return false;
            out = static_cast<int>(j.get<std::uint64_t>());
            return true;
        }
        if (j.is_number_integer()) {
            std::int64_t v = j.get<std::int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is refused too. The range must hold before the cast, because converting an
            // out-of-range double to int is undefined. 4.0 equals its truncation and passes; 2.5
            // truncates to 2.0 and does not.
            if (!(d >= kLow && d <= kHigh) || d != std::trunc(d)) return false;
            out = static_cast<int>(d);
            return true;
        }
        return false;
    }
    static void decode(const Json& j, DecodeContext& ctx, int& out) {
        // fits assigns out only just before it returns true, so a refused value leaves the field
        // unchanged.
        if (!fits(j, out)) ctx.fail("expected a whole number");
    }
    static Json encode(int v) { return v; }
};

template <>
struct Codec<float> : PlainRemap<float> {
    static std::string name() { return "float"; }
    static void decode(const Json& j, DecodeContext& ctx, float& out) {
        // Converting into a local keeps a rejected number out of the field; the second test then
        // only chooses which message is reported.
        float v = 0;
        if (codec_detail::finiteFloat(j, v))
            out = v;
        else if (j.is_number())
            ctx.fail("number out of range for a float");
        else
            ctx.fail("expected a number");
    }
    static Json encode(float v) { return v; }
};

template <>
struct Codec<std::string> : PlainRemap<std::string> {
    static std::string name() { return "string"; }
    static void decode(const Json& j, DecodeContext& ctx, std::string& out) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.fail("expected a string");
    }
    static Json encode(const std::string& v) { return v; }
};

template <>
struct Codec<Json> : PlainRemap<Json> {
    static std::string name() { return "json"; }
    // Takes any value, null included, and reports no error; the structure is kept for its user to
    // interpret.
    static void decode(const Json& j, DecodeContext&, Json& out) { out = j; }
    static Json encode(const Json& v) { return v; }
};

template <>
struct Codec<Vec2> : PlainRemap<Vec2> {
    static std::string name() { return "vec2"; }
    static void decode(const Json& j, DecodeContext& ctx, Vec2& out) {
        float f[2];
        size_t n;
        if (codec_detail::readFloats(j, f, 2, 2, n))
            out = {f[0], f[1]};
        else
            ctx.fail("expected [x, y]");
    }
    static Json encode(Vec2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> : PlainRemap<Vec3> {
    static std::string name() { return "vec3"; }
    static void decode(const Json& j, DecodeContext& ctx, Vec3& out) {
        float f[3];
        size_t n;
        if (codec_detail::readFloats(j, f, 3, 3, n))
            out = {f[0], f[1], f[2]};
        else
            ctx.fail("expected [x, y, z]");
    }
    static Json encode(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are written as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
template <>
struct Codec<Quat> : PlainRemap<Quat> {
    static std::string name() { return "rotation"; }
    static void decode(const Json& j, DecodeContext& ctx, Quat& out) {
        float f[4];
        size_t n;
        if (!codec_detail::readFloats(j, f, 3, 4, n))
            return ctx.fail("expected Euler degrees [x, y, z] or [x, y, z, w]");
        // The element count selects the form: [0, 90, 0] is read as Euler degrees, while [0, 0, 0,
        // 2] is read as a quaternion and normalized to [0, 0, 0, 1].
        out = n == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
    }
    // Writes the three-angle form even when the rotation was read as a quaternion, so the text may
    // differ from the source while decode still accepts it.
    static Json encode(Quat q) {
        Vec3 e = q.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};

// Colours: [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> : PlainRemap<Color> {
    static std::string name() { return "color"; }
    static void decode(const Json& j, DecodeContext& ctx, Color& out);
    static Json encode(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct Codec<Ref<GameObject>> {
    static std::string name() { return "object"; }
    static void decode(const Json& j, DecodeContext& ctx, Ref<GameObject>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) return ctx.fail("expected an object reference (a path or a name)");
        // If the name resolves to nothing, out keeps its earlier value and no further message is
        // added here; only an explicit null clears the reference.
        if (GameObject* o = ctx.resolveObject(j.get<std::string>())) out = Ref<GameObject>(o);
    }
    // An empty reference is written as null, which decode turns back into an empty one.
    static Json encode(const Ref<GameObject>& r) {
        if (auto* o = r.get()) return o->path();
        return nullptr;
    }
    static Ref<GameObject> remap(const Ref<GameObject>& r, const CloneMap& map) {
        return Ref<GameObject>(map.mapObject(r.get()));
    }
};

// A component reference: "path/to/object" (the first component of the field's type on it) or
// {"object": "path", "index": n} for the n-th such component.
template <class T>
struct Codec<Ref<T>> {
    // Ref<GameObject> has its own full specialization above, so this one serves component types
    // only and any other T stops the build.
    static_assert(std::is_base_of_v<Component, T>);
    static std::string name() { return "component"; }
    static void decode(const Json& j, DecodeContext& ctx, Ref<T>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::string path;
        // Stays 0 for the plain string form and for an object without "index", which selects the
        // first matching component.
        int index = 0;
        if (j.is_string())
            path = j.get<std::string>();
        else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
            path = j["object"].get<std::string>();
            if (j.contains("index") && !Codec<int>::fits(j["index"], index))
                return ctx.fail("expected \"index\": a whole number");
        } else
            return ctx.fail("expected a component reference (the path or name of its object)");
        GameObject* o = ctx.resolveObject(path);
        if (!o) return;
        auto all = o->getComponents<T>();
        // The sign is tested before index is cast to size_t below. With two matching components, 0
        // and 1 are valid while 2 and -1 fail; with none, even the default 0 fails.
        if (index < 0 || index >= static_cast<int>(all.size()))
            return ctx.fail("object \"" + path + "\" has no component of the referenced type");
        out = Ref<T>(all[static_cast<size_t>(index)]);
    }
    static Json encode(const Ref<T>& r) {
        if (auto* c = r.get()) return c->gameObject().path();
        return nullptr;
    }
    static Ref<T> remap(const Ref<T>& r, const CloneMap& map) {
        // The map works with the base Component type, so the result is cast back to T; a null or a
        // component of another type gives an empty reference.
        Component* mapped = map.mapComponent(r.get());
        return Ref<T>(dynamic_cast<T*>(mapped));
    }
};

template <>
struct Codec<EventList> {
    static std::string name() { return "events"; }
    static void decode(const Json& j, DecodeContext& ctx, EventList& out);
    static Json encode(const EventList& e);
    static EventList remap(const EventList& e, const CloneMap& map);
};

template <class T>
struct Codec<std::vector<T>> {
    // Built from the element's name, so nested lists nest too: a vector of vectors of int gives
    // "list<list<int>>".
    static std::string name() { return "list<" + Codec<T>::name() + ">"; }
    static void decode(const Json& j, DecodeContext& ctx, std::vector<T>& out) {
        if (!j.is_array()) return ctx.fail("expected a list");
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Lives for one pass of the loop, so ctx carries the index i only while that element
            // is decoded.
            PointerScope at(ctx, i);
            // A fresh local is used because vector<bool> elements cannot bind to a bool reference.
            // It also means that an element whose decode fails and returns leaves T{} in its slot:
            // [1, "x", 3] read as ints becomes 1, 0, 3, with later positions unshifted.
            T value{};
            Codec<T>::decode(j[i], ctx, value);
            out[i] = std::move(value);
        }
    }
    static Json encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::encode(e));
        return a;
    }
    // Each element goes through its own codec, so a list of references is translated one by one,
    // with length and order kept.
    static std::vector<T> remap(const std::vector<T>& v, const CloneMap& map) {
        std::vector<T> out;
        out.reserve(v.size());
        for (auto& e : v) out.push_back(Codec<T>::remap(e, map));
        return out;
    }
};

// Enumerations are stored as their integer value.
template <class T>
requires std::is_enum_v<T>
struct Codec<T> : PlainRemap<T> {
    static std::string name() { return "int"; }
    static void decode(const Json& j, DecodeContext& ctx, T& out) {
        int v = 0;
        // The integer test comes before fits, which alone would also accept a float such as 2.0;
        // an int field takes 2.0, an enumeration does not.
        if (j.is_number_integer() && Codec<int>::fits(j, v))
            out = static_cast<T>(v);
        else
            ctx.fail("expected a whole number");
    }
    static Json encode(T v) { return static_cast<int>(v); }
};

}  // namespace hp
