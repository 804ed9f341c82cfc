/*
 * Looks up registered component classes by name or type, creates instances and runs their
 * operations by name. A call goes from the component to its ClassInfo, then to the OpInfo, and the
 * argument is checked before the stored function runs. The lookups are const but fill mutable
 * caches for prototypes, known operation names and messages already reported. The colour codec at
 * the end reads either a hex string or a list of numbers.
 */
#include "platform/core/reflect.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "none";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
    }
    return "?";
}

// The pointer leads into the `fields` vector and is valid only until another field is added.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Returns the first match. ClassBuilder::op appends without replacing, so of two operations with
// one name the one registered earlier wins; a class overrides an inherited one by registering its
// own before inherit().
const OpInfo* ClassInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> Registry::create(std::string_view name) const {
    const ClassInfo* info = find(name);
    if (!info) return nullptr;
    auto c = info->factory();
    // Ties the instance to its registration, so findOp can skip the lookup by type.
    c->classInfo_ = info;
    return c;
}

const Component* Registry::prototype(std::string_view name) const {
    auto it = prototypes_.find(name);
    if (it != prototypes_.end()) return it->second.get();
    // A null result for an unknown name is cached too, so a class must be registered before its
    // prototype is asked for.
    auto c = create(name);
    // Taken before the shared pointer is moved into the map, which keeps the instance alive.
    const Component* raw = c.get();
    prototypes_.emplace(std::string(name), std::move(c));
    return raw;
}

std::vector<std::string> Registry::classNames() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

const OpInfo* Registry::findOp(const Component& c, std::string_view op) const {
    // A component that did not come from create() may have no class info; its dynamic type is then
    // looked up instead.
    const ClassInfo* info = c.classInfo() ? c.classInfo() : find(typeid(c));
    return info ? info->op(op) : nullptr;
}

// Checks the argument up front because a typed operation silently skips its method when conversion
// fails, and this would still report true.
bool Registry::call(Component& c, std::string_view op, const Arg& arg) const {
    const OpInfo* o = findOp(c, op);
    if (!o) return false;
    // The argument must fit the parameter (an int passes for a float, a bool for an int).
    bool fits = true;
    // An operation without a parameter accepts any argument. For an object, an empty argument
    // counts as a null object. A float does not fit an int.
    switch (o->arg) {
        case ArgKind::None:
            break;
        case ArgKind::Bool:
            fits = convertArg<bool>(arg).has_value();
            break;
        case ArgKind::Int:
            fits = convertArg<int>(arg).has_value();
            break;
        case ArgKind::Float:
            fits = convertArg<float>(arg).has_value();
            break;
        case ArgKind::String:
            fits = convertArg<std::string>(arg).has_value();
            break;
        case ArgKind::Object:
            fits = convertArg<GameObject*>(arg).has_value();
            break;
    }
    if (!fits) {
        // The message needs the engine and the object's name, so a detached component is refused
        // without a log line.
        if (c.attached()) {
            std::string cls(c.typeName().empty() ? "?" : c.typeName());
            // The key holds class and operation only: the same mistake on a second object of that
            // class is not logged again.
            reportOnce(c.engine(), cls + "." + std::string(op),
                       "call: " + cls + "." + std::string(op) + " on '" + c.gameObject().name() + "' takes " +
                           argKindName(o->arg) + ", not " + argKindName(argKind(arg)) + "; not called");
        }
        return false;
    }
    // Passes the argument as received, not converted. Methods bound through op() convert it again;
    // a function given to opFn() sees the original kind, such as an int where a float is declared.
    o->call(c, arg);
    return true;
}

bool Registry::anyClassHasOp(std::string_view op) const {
    // Both answers, yes and no, are remembered; Registry::add clears them because a new class may
    // bring the operation.
    if (auto it = opKnown_.find(op); it != opKnown_.end()) return it->second;
    bool known = false;
    for (auto& [_, info] : byName_) known = known || info->op(op) != nullptr;
    opKnown_.emplace(std::string(op), known);
    return known;
}

void Registry::reportOnce(Engine& engine, std::string key, std::string line) const {
    // insert() reports true only for a key not seen before.
    if (reported_.insert(std::move(key)).second) engine.log().warn(std::move(line));
}

// ---- colour codec ----
void Codec<Color>::decode(const Json& j, DecodeContext& ctx, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        // The %n count must equal the length, which rejects trailing rubbish: "#ff000z" scans
        // three numbers but stops at 6. %n does not count towards sscanf's result.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x%n", &r, &g, &b, &n) == 3 && n == 7) {
        } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x%n", &r, &g, &b, &a, &n) == 4 &&
                   n == 9) {
        } else {
            return ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
        }
        // Six digits leave `a` at 255, so the colour is opaque: "#ff8000" gives about (1, 0.502,
        // 0, 1). On a fault `out` keeps its earlier value.
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    size_t n = 0;
    if (!codec_detail::readFloats(j, f, 3, 4, n))
        return ctx.fail("expected a colour \"#rrggbb\" or [r, g, b(, a)]");
    out = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
}

}  // namespace hp
