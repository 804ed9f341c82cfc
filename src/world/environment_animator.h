// The school's named doors and lockers and the fire alarm, driven from level events. Each door or locker
// is a parameter of the one animator the level points at (the school-doors controller); designers wire
// the operations below into event lists. Sounds play as one-shots on this object's audio source, so they
// overlap rather than cut each other off.
#pragma once

#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Animator;

class EnvironmentAnimator : public Script {
  public:
    Ref<Animator> ObjectToAnimate;  // holds the door and locker parameters
    Ref<GameObject> fireAlarm;      // inactive until rung; carries its own animator

    void OpenPlayerLocker();
    void ClosePlayerLocker();
    void OpenNerdLocker();
    void CloseNerdLocker();
    void OpenGymLocker();
    void CloseGymLocker();
    void OpenMainDoor();
    void CloseMainDoor();
    void OpenClassDoor();
    void CloseClassDoor();
    void OpenOfficeDoor();
    void CloseOfficeDoor();
    void OpenPrincipalOfficeDoor();
    void ClosePrincipalOfficeDoor();
    void OpenCafeDoor1();
    void CloseCafeDoor1();
    // Opening the second cafeteria door closes the first.
    void OpenCafeDoor2();
    void CloseCafeDoor2();
    // The shower door only opens.
    void OpenShowerDoor();

    void RingAlarm();
    // Rings the bell once; the flag changes nothing (the clip's length is the ring).
    void AlarmSound(bool isLong);
    void AlarmSoundCaller(bool isLong);

    static void reflect(ClassBuilder<EnvironmentAnimator>& c);

  private:
    // The animator, or null after logging "Animator not set".
    Animator* doors();
    void open(std::string_view parameter);
    void close(std::string_view parameter);
    void playOneShot(std::string_view clip);
};

}  // namespace hp
