// Reflection: the fields a scene may set on a class and the operations callable by name.
// A class registers both in a static `reflect(ClassBuilder<T>&)` next to its declaration.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/json_document.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect_value.h"

namespace hp {

using Json = nlohmann::json;
class GameObject;
class Engine;

// What a field decoder may ask while a scene is being built.
class DecodeContext {
  public:
    virtual ~DecodeContext() = default;
    // Reports a fault at the current place ("expected a number").
    virtual void fail(std::string message) = 0;
    // The object named by a reference string (a path from the scene root or a scene-unique name).
    virtual GameObject* resolveObject(const std::string& reference) = 0;
    // The assets folder, for fields that name files.
    virtual std::string assetsDir() const { return {}; }

  private:
    friend class PointerScope;
    // Enters and leaves a child place for error pointers (a key or an index); only through PointerScope.
    virtual void push(std::string token) = 0;
    virtual void pop() = 0;
};

// Enters a child place of the error pointer for as long as it lives: every push has its pop, also on an
// early return.
class PointerScope {
  public:
    PointerScope(DecodeContext& ctx, std::string token) : ctx_(ctx), depth_(1) {
        ctx_.push(std::move(token));
    }
    PointerScope(DecodeContext& ctx, size_t index) : PointerScope(ctx, std::to_string(index)) {}
    // Several places at once: a fault that a reader of its own found below the current place.
    PointerScope(DecodeContext& ctx, const JsonPointer& tokens) : ctx_(ctx), depth_(tokens.size()) {
        for (const std::string& t : tokens) ctx_.push(t);
    }
    ~PointerScope() {
        for (size_t i = 0; i < depth_; ++i) ctx_.pop();
    }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

  private:
    DecodeContext& ctx_;
    size_t depth_;
};

// Maps objects and components of a cloned template to their copies.
class CloneMap {
  public:
    virtual ~CloneMap() = default;
    virtual GameObject* mapObject(GameObject* original) const = 0;
    virtual Component* mapComponent(Component* original) const = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // "int", "float", "object", "ref<Collider>", "list<object>", ...
    std::function<void(Component&, const Json&, DecodeContext&)> assign;
    std::function<Json(const Component&)> read;
    std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::type_index> bases;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// Converts an operation argument to the parameter type; nullopt when it does not fit.
template <class A>
std::optional<A> convertArg(const Arg& a);

template <class T>
struct Codec;  // decode / encode / remap of one field type; see reflect_codecs.h

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(&info) {}

    template <class M, class C>
    ClassBuilder& field(std::string name, M C::*member);
    template <class R, class C>
    ClassBuilder& op(std::string name, R (C::*fn)());
    template <class R, class C, class A>
    ClassBuilder& op(std::string name, R (C::*fn)(A));
    template <class R, class C>
    ClassBuilder& op(std::string name, R (C::*fn)() const) {
        OpInfo o;
        o.name = std::move(name);
        o.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        info_->ops.push_back(std::move(o));
        return *this;
    }
    // An operation written as a lambda taking the component (and optionally one argument).
    ClassBuilder& opFn(std::string name, ArgKind arg, std::function<void(T&, const Arg&)> fn) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = arg;
        o.call = [fn = std::move(fn)](Component& c, const Arg& a) { fn(static_cast<T&>(c), a); };
        info_->ops.push_back(std::move(o));
        return *this;
    }
    // Registers the fields and operations of a base class too.
    template <class B>
    ClassBuilder& inherit() {
        ClassBuilder<B> b(*info_);
        B::reflect(b);
        info_->bases.push_back(typeid(B));
        return *this;
    }
    ClassInfo& info() { return *info_; }

  private:
    ClassInfo* info_;
};

class Registry {
  public:
    // Registers T under `name`. T needs a default constructor; T::reflect(ClassBuilder<T>&) is called if it
    // exists.
    template <class T>
    ClassInfo& add(std::string name);

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::shared_ptr<Component> create(std::string_view name) const;
    // A shared instance per class, never attached, for type tests while a scene is checked.
    const Component* prototype(std::string_view name) const;
    std::vector<std::string> classNames() const;

    // Calls a registered operation on a component. False when the class has no such operation or the
    // argument does not fit; a wrong argument is said once in the developer log for each class and
    // operation.
    bool call(Component& c, std::string_view op, const Arg& arg) const;
    const OpInfo* findOp(const Component& c, std::string_view op) const;
    // True when some registered class has an operation of this name.
    bool anyClassHasOp(std::string_view op) const;
    // Says a refusal in the engine's developer log unless the same `key` was said before: a fault that
    // repeats every frame shows once.
    void reportOnce(Engine& engine, std::string key, std::string line) const;

  private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    mutable std::map<std::string, std::shared_ptr<Component>, std::less<>> prototypes_;
    mutable std::set<std::string, std::less<>> reported_;
    mutable std::map<std::string, bool, std::less<>> opKnown_;  // anyClassHasOp's answers, until add()
};

// ---- implementation -----------------------------------------------------------------------------------

template <class A>
std::optional<A> convertArg(const Arg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* i = std::get_if<int>(&a)) return *i != 0;
    } else if constexpr (std::is_same_v<D, int>) {
        if (auto* i = std::get_if<int>(&a)) return *i;
        if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&a)) return *f;
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        if (auto* o = std::get_if<GameObject*>(&a)) return *o;
        if (std::holds_alternative<std::monostate>(a)) return static_cast<GameObject*>(nullptr);
    }
    return std::nullopt;
}

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else
        static_assert(sizeof(A) == 0, "operations take bool, int, float, std::string or GameObject*");
}

template <class T>
template <class M, class C>
ClassBuilder<T>& ClassBuilder<T>::field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<M>::name();
    f.assign = [member](Component& c, const Json& j, DecodeContext& ctx) {
        Codec<M>::decode(j, ctx, static_cast<T&>(c).*member);
    };
    f.read = [member](const Component& c) { return Codec<M>::encode(static_cast<const T&>(c).*member); };
    f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
        static_cast<T&>(to).*member = Codec<M>::remap(static_cast<const T&>(from).*member, map);
    };
    for (auto& existing : info_->fields)
        if (existing.name == f.name) {
            existing = std::move(f);
            return *this;
        }
    info_->fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R, class C>
ClassBuilder<T>& ClassBuilder<T>::op(std::string name, R (C::*fn)()) {
    OpInfo o;
    o.name = std::move(name);
    o.arg = ArgKind::None;
    o.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
    info_->ops.push_back(std::move(o));
    return *this;
}

template <class T>
template <class R, class C, class A>
ClassBuilder<T>& ClassBuilder<T>::op(std::string name, R (C::*fn)(A)) {
    OpInfo o;
    o.name = std::move(name);
    o.arg = argKindOf<A>();
    o.call = [fn](Component& c, const Arg& a) {
        if (auto v = convertArg<std::decay_t<A>>(a)) (static_cast<T&>(c).*fn)(*v);
    };
    info_->ops.push_back(std::move(o));
    return *this;
}

template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::reflect(std::declval<ClassBuilder<T>&>()))>> : std::true_type {};

template <class T>
ClassInfo& Registry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    info->factory = [] {
        auto c = std::make_shared<T>();
        c->Component::hooks_ = hookMaskOf<T>();
        return std::static_pointer_cast<Component>(std::move(c));
    };
    if constexpr (HasReflect<T>::value) {
        ClassBuilder<T> b(*info);
        T::reflect(b);
    }
    ClassInfo& ref = *info;
    opKnown_.clear();
    byType_[typeid(T)] = &ref;
    byName_[name] = std::move(info);
    return ref;
}

}  // namespace hp

#include "platform/core/reflect_codecs.h"
