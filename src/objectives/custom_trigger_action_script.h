// A trigger zone that fires designer-wired lists when an object with one of its activator tags enters or
// leaves, and that carries the pages of a hint shown through the hint panel's typed text.
#pragma once

#include <string>
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UIController;
class AutoType;

class CustomTriggerActionScript : public Script {
  public:
    using TriggerEvents = EventList;

    Ref<GameObject> PointUI;             // the hint panel: children "PointText" (typed text) and "Next"
    std::vector<std::string> PointText;  // the hint pages
    int text_Index = 0;                  // the page on show
    std::vector<std::string> activatorTags;
    TriggerEvents TriggerEnter_Events;
    TriggerEvents TriggerExit_Events;
    Ref<UIController> uicontroller;  // found when the zone is first activated

    // The "Next" button: turns to the following page; on the last page "Next" goes away.
    void UpdatePointText();

    void onCreate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<CustomTriggerActionScript>& c);

  private:
    bool activates(const Collider& other) const;
    UIController* hud();
    AutoType* pageText() const;
};

}  // namespace hp
