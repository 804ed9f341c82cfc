// A 2D trigger area that shows a title text while a 2D area is inside it and clears it when it leaves.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UiText;

class ChangeLevelDescription : public Script {
  public:
    Ref<UiText> titleText;
    std::string title;

    void onTriggerEnter2D(Area2D& other) override;
    void onTriggerLeave2D(Area2D& other) override;

    static void reflect(ClassBuilder<ChangeLevelDescription>& c);
};

}  // namespace hp
