// Doors, drawers and other hinged props. A door is free (opens and closes on use), locked or jammed
// (refuses with a sound and a message); a door unlocked by the level takes one key the first time it
// opens afterwards. The player works it through the interaction raycast's messages, patrolling
// enemies through the door's "DoorAI" trigger.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_UITextManager;

class Grim_DynamicObject : public Script {
  public:
    bool isDoor = false;
    Ref<GameObject> animPrefab;  // the moving part: its Animation plays the clips, its box collider blocks
    bool doorOpen = false;
    std::string OpenAnimation;
    std::string CloseAnimation;
    std::string LockedAnimation;
    Ref<GameObject> infoText;  // "t_door": the refusal message
    Ref<GameObject> Player;
    bool hasLockAnim = false;
    Ref<Grim_UITextManager> TextManager;
    Ref<GameObject> audioSource;  // the object whose audio source plays the door's sounds
    std::string openSound;
    std::string closeSound;
    std::string lockedSound;
    float volumeSounds = 1.0f;
    bool Jammed = false;
    bool Locked = false;
    bool Free = false;
    bool wasLocked = false;  // unlocked, and not opened since

    void doorOpenClose();
    void doorLocked();
    void doorJammed();
    void removeWasLocked();
    void OpenDoor();
    Sequence FadeOutInfo();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_DynamicObject>& c);

  private:
    void refuse(const std::string& message);
    void playSound(const std::string& clip);
};

}  // namespace hp
