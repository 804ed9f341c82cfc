/*
 * Checks, runs, saves and copies lists of calls made by operation name on scene objects. Running
 * goes through callOperation, which looks for a taker among the target's own operations and its
 * components. Decoding looks the operation up beforehand, so that a wrong name or argument is
 * reported while the scene file is read; invoke drops the result of each call and would pass over
 * it silently. Encoding writes objects as paths, and remapping points a copied list at the objects
 * a CloneMap gives.
 */
#include "platform/core/event_list.h"

#include "platform/core/engine.h"

namespace hp {

namespace {
// Operations every object answers to, as event lists use them.
bool callObjectOperation(GameObject& target, std::string_view op, const Arg& arg) {
    if (op == "SetActive") {
        if (auto v = convertArg<bool>(arg)) {
            target.setActive(*v);
            return true;
        }
    }
    return false;
}

// isObjectOperation, this function and callObjectOperation must agree on the names: decode takes
// the expected argument kind from here, while callOperation hands the call to callObjectOperation.
ArgKind objectOperationArg(std::string_view op) {
    return op == "SetActive" ? ArgKind::Bool : ArgKind::None;
}
bool isObjectOperation(std::string_view op) {
    return op == "SetActive";
}
}  // namespace

bool callOperation(GameObject& target, std::string_view component, std::string_view op, const Arg& arg) {
    const Registry& reg = target.engine().registry();
    if (!component.empty()) {
        // A named component is the sole candidate: without it the call fails, even for
        // "SetActive", and neither the object nor its other components are tried.
        if (Component* c = target.getComponentByType(component)) return reg.call(*c, op, arg);
        return false;
    }
    if (isObjectOperation(op)) return callObjectOperation(target, op, arg);
    // The copied list shares ownership of the components, so the one being called lives until its
    // operation returns, even if that operation changes the object's list.
    auto comps = target.components();
    for (auto& c : comps)
        if (reg.findOp(*c, op)) return reg.call(*c, op, arg);
    return false;
}

void EventList::invoke() const {
    // A copy: a call may change the list's owner.
    auto list = calls;
    for (auto& call : list) {
        GameObject* target = call.target.get();
        // An entry without a target is passed over and the rest still run. The target is looked up
        // just before its own call, after the effects of earlier ones.
        if (!target) continue;
        callOperation(*target, call.component, call.op, call.arg);
    }
}

void EventList::add(GameObject& target, std::string op, Arg arg, std::string component) {
    calls.push_back({Ref<GameObject>(&target), std::move(component), std::move(op), std::move(arg)});
}

// ---- scene file form: [{"target": "path", "op": "Name", "arg": value, "component": "Type"}] ----
void Codec<EventList>::decode(const Json& j, DecodeContext& ctx, EventList& out) {
    // Cleared before the shape test, so input that is not a list leaves no old calls behind.
    out.calls.clear();
    if (!j.is_array()) return ctx.fail("expected a list of calls");
    for (size_t i = 0; i < j.size(); ++i) {
        PointerScope at(ctx, i);
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("op") ||
            !e["op"].is_string()) {
            ctx.fail("expected {\"target\": object, \"op\": operation name}");
            continue;
        }
        for (auto& [key, _] : e.items())
            if (key != "target" && key != "op" && key != "arg" && key != "component") {
                PointerScope keyAt(ctx, key);
                ctx.fail("unknown key in an event call");
            }
        std::string component;
        if (e.contains("component")) {
            PointerScope componentAt(ctx, "component");
            if (!e["component"].is_string()) {
                ctx.fail("expected a component type name");
                continue;
            }
            component = e["component"].get<std::string>();
        }
        GameObject* target = nullptr;
        {
            PointerScope targetAt(ctx, "target");
            target = ctx.resolveObject(e["target"].get<std::string>());
        }
        if (!target) continue;
        std::string op = e["op"].get<std::string>();
        // Find what will take the call, to check the name and the argument.
        ArgKind kind = ArgKind::None;
        bool found = false;
        const Registry& reg = target->engine().registry();
        // As in callOperation, the object's own "SetActive" goes before a component operation of
        // the same name when no component is given. The kind found here decides which JSON types
        // the argument may have.
        if (component.empty() && isObjectOperation(op)) {
            found = true;
            kind = objectOperationArg(op);
        } else {
            for (auto& c : target->components()) {
                if (!component.empty() && c->typeName() != component) continue;
                if (const OpInfo* o = reg.findOp(*c, op)) {
                    found = true;
                    kind = o->arg;
                    break;
                }
            }
        }
        if (!found) {
            PointerScope opAt(ctx, "op");
            ctx.fail("\"" + target->name() + "\" has no operation \"" + op + "\"" +
                     (component.empty() ? "" : " on " + component));
            continue;
        }
        // A bad argument is reported without dropping the entry: the call is still added, with arg
        // left in its default state.
        Arg arg;
        bool hasArg = e.contains("arg");
        if (kind != ArgKind::None && !hasArg) {
            ctx.fail("operation \"" + op + "\" takes a " + argKindName(kind) + " argument");
        } else if (hasArg) {
            const Json& a = e["arg"];
            PointerScope argAt(ctx, "arg");
            switch (kind) {
                case ArgKind::None:
                    ctx.fail("operation \"" + op + "\" takes no argument");
                    break;
                case ArgKind::Bool:
                    if (a.is_boolean())
                        arg = a.get<bool>();
                    else
                        ctx.fail("expected true or false");
                    break;
                case ArgKind::Int: {
                    int v = 0;
                    // No rounding: 3 passes, while 3.0 is held as a floating-point number and
                    // refused. The Float case takes both.
                    if (a.is_number_integer() && Codec<int>::fits(a, v))
                        arg = v;
                    else
                        ctx.fail("expected a whole number");
                    break;
                }
                case ArgKind::Float:
                    if (a.is_number())
                        arg = a.get<float>();
                    else
                        ctx.fail("expected a number");
                    break;
                case ArgKind::String:
                    if (a.is_string())
                        arg = a.get<std::string>();
                    else
                        ctx.fail("expected a string");
                    break;
                case ArgKind::Object:
                    // An explicit null is a real argument, an object pointer holding nothing, and
                    // differs from leaving "arg" out, which is a fault for this kind.
                    if (a.is_null())
                        arg = static_cast<GameObject*>(nullptr);
                    else if (a.is_string()) {
                        if (GameObject* o = ctx.resolveObject(a.get<std::string>())) arg = o;
                    } else
                        ctx.fail("expected an object reference");
                    break;
            }
        }
        out.calls.push_back({Ref<GameObject>(target), component, op, arg});
    }
}

Json Codec<EventList>::encode(const EventList& e) {
    Json a = Json::array();
    for (auto& c : e.calls) {
        Json o;
        o["target"] = c.target ? Json(c.target->path()) : Json(nullptr);
        o["op"] = c.op;
        if (!c.component.empty()) o["component"] = c.component;
        // An empty Arg writes no "arg" key, while a null object pointer writes null, which decode
        // reads back as a null pointer.
        std::visit(
            [&](auto&& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, GameObject*>)
                    o["arg"] = v ? Json(v->path()) : Json(nullptr);
                else if constexpr (!std::is_same_v<V, std::monostate>)
                    o["arg"] = v;
            },
            c.arg);
        a.push_back(o);
    }
    return a;
}

EventList Codec<EventList>::remap(const EventList& e, const CloneMap& map) {
    EventList out;
    for (auto& c : e.calls) {
        EventCall copy = c;
        // Both places that can hold an object, the target and an object argument, go through the
        // map; the other argument kinds stay as copied.
        copy.target = Ref<GameObject>(map.mapObject(c.target.get()));
        if (auto* o = std::get_if<GameObject*>(&c.arg)) copy.arg = map.mapObject(*o);
        out.calls.push_back(std::move(copy));
    }
    return out;
}

}  // namespace hp
