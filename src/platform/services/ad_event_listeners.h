#pragma once

#include <string>
#include <vector>

#include "platform/services/ad_service.h"

namespace hp {

// Subscribers to ad events. Safe against handlers that add or remove listeners while an event is
// being delivered: a listener removed during delivery is not called afterwards, one added during
// delivery first hears the next event.
class AdEventListeners {
  public:
    AdListenerId add(AdEvent event, AdEventHandler handler);
    void remove(AdListenerId listener);
    void deliver(AdEvent event, const std::string& placement);
    int countFor(AdEvent event) const;

  private:
    struct Listener {
        AdListenerId id = 0;
        AdEvent event = AdEvent::InitialisationSucceeded;
        AdEventHandler handler;
    };
    std::vector<Listener> listeners_;
    AdListenerId nextId_ = 1;
};

}  // namespace hp
