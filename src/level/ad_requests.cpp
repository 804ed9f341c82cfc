/*
 * Finds the ads component afresh for each request and calls it by operation name through the type
 * registry; both public overloads share one helper and differ only in the argument.
 */
#include "level/ad_requests.h"

#include <string>

#include "platform/core/engine.h"

namespace hp {

Component* findAdsFacade(Engine& engine) {
    if (GameObject* named = engine.findIncludingInactive(kAdsFacadeType))
        if (Component* c = named->getComponentByType(kAdsFacadeType)) return c;
    Component* found = nullptr;
    engine.visitObjects([&](GameObject& o) {
        // The visit is not cut short, so once a component is found the remaining objects are
        // passed over and the first hit stands.
        if (found) return;
        found = o.getComponentByType(kAdsFacadeType);
    });
    return found;
}

namespace {
void call(Engine& engine, std::string_view operation, const Arg& arg) {
    Component* facade = findAdsFacade(engine);
    if (!facade) return;
    if (!engine.registry().call(*facade, operation, arg))
        engine.log().warn("ads facade has no operation " + std::string(operation));
}
}  // namespace

void requestAd(Engine& engine, std::string_view operation, std::string_view placement) {
    call(engine, operation, Arg{std::string(placement)});
}

void requestAd(Engine& engine, std::string_view operation) {
    call(engine, operation, Arg{});
}

}  // namespace hp
