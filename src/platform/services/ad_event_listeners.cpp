/*
 * Keeps listeners in the order they were added. Delivery first notes the ids that match the event,
 * then looks each one up again just before calling it.
 */
#include "platform/services/ad_event_listeners.h"

#include <algorithm>

namespace hp {

AdListenerId AdEventListeners::add(AdEvent event, AdEventHandler handler) {
    // Ids count upwards and are not reused, so a noted id cannot come to mean a later listener.
    const AdListenerId id = nextId_++;
    listeners_.push_back({id, event, std::move(handler)});
    return id;
}

void AdEventListeners::remove(AdListenerId listener) {
    std::erase_if(listeners_, [listener](const Listener& entry) { return entry.id == listener; });
}

void AdEventListeners::deliver(AdEvent event, const std::string& placement) {
    std::vector<AdListenerId> due;
    for (const Listener& entry : listeners_) {
        if (entry.event == event) due.push_back(entry.id);
    }
    for (const AdListenerId id : due) {
        const auto found = std::find_if(listeners_.begin(), listeners_.end(),
                                        [id](const Listener& entry) { return entry.id == id; });
        if (found == listeners_.end()) continue;        // removed by an earlier handler
        // Adding a listener may reallocate the list, which would leave a reference to its handler
        // dangling.
        const AdEventHandler handler = found->handler;  // the handler may remove itself
        if (handler) handler(placement);
    }
}

int AdEventListeners::countFor(AdEvent event) const {
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                          [event](const Listener& entry) { return entry.event == event; }));
}

}  // namespace hp
