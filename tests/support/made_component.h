// The three ways a component reaches an object, for tests of what the engine knows about its class:
// made from its type (addComponent), made by the registry under its registered name (as scenes and
// clones make them), or made elsewhere and attached. Header-only: any test program can use it.
#pragma once

#include <memory>
#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp::test {

enum class Made { ByType, ByRegistry, Elsewhere };

// Makes a T on `on` the way `how` says; `setUp` runs on it before it is attached (the registry and
// attach paths) or right after addComponent, as a test sets its fields.
template <class T, class SetUp>
T& makeComponent(Engine& engine, GameObject& on, Made how, SetUp&& setUp) {
    if (how == Made::ByType) {
        T& c = on.addComponent<T>();
        setUp(c);
        return c;
    }
    std::shared_ptr<T> made;
    if (how == Made::ByRegistry)
        made = std::static_pointer_cast<T>(engine.registry().create(engine.registry().find(typeid(T))->name));
    else
        made = std::make_shared<T>();
    setUp(*made);
    on.attach(made);
    return *made;
}

}  // namespace hp::test
