// Scene-file reading for small plain records held by value in a script's fields (the look settings,
// the ground kinds, the bob curves). A record lists its members once:
//     template <class V> static void members(V& v) { v("walkSpeed", &GroundType::walkSpeed); ... }
// and `Codec<Record>` reads a JSON object of those keys (unknown keys are faults), writes one for
// reports, and copies the record as it is when an object is cloned.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/core/reflect_codecs.h"

namespace hp {

template <class R>
struct RecordCodec {
    static std::string name() { return "record"; }

    static void decode(const Json& j, DecodeContext& ctx, R& out) {
        if (!j.is_object()) return ctx.fail("expected an object of named values");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            auto visit = [&](const char* key, auto member) {
                if (known || it.key() != key) return;
                known = true;
                PointerScope at(ctx, it.key());
                Codec<std::remove_cvref_t<decltype(out.*member)>>::decode(it.value(), ctx, out.*member);
            };
            R::members(visit);
            if (!known) {
                PointerScope at(ctx, it.key());
                ctx.fail("unknown field \"" + it.key() + "\"");
            }
        }
    }

    static Json encode(const R& value) {
        Json j = Json::object();
        auto visit = [&](const char* key, auto member) {
            j[key] = Codec<std::remove_cvref_t<decltype(value.*member)>>::encode(value.*member);
        };
        R::members(visit);
        return j;
    }

    static R remap(const R& value, const CloneMap&) { return value; }
};

}  // namespace hp
