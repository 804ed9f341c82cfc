/*
 * Turns level events into animator parameters and one-shot sounds. The plain door and locker
 * operations pass a parameter name to open or close, which write a bool on the shared animator;
 * opening also plays the door sound, while closing is silent. The second cafeteria door, the
 * shower door and the alarm need different steps and have their own code. No door state is kept in
 * this class.
 */
#include "world/environment_animator.h"

#include <string>

#include "common/names.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace hp {

namespace {
// These strings have to match the parameter names in the animator controllers exactly. Those up to
// kCafeDoor2 are written as bools, true for open and false for closed, so one name serves both
// operations; kShowerDoor and kRingAlarm are fired as triggers.
constexpr std::string_view kPlayerLocker = "OpenPlayerLocker";
constexpr std::string_view kNerdLocker = "OpenNerdLocker";
constexpr std::string_view kGymLocker = "OpenGymLocker";
constexpr std::string_view kMainDoor = "OpenMainDoor";
constexpr std::string_view kClassDoor = "OpenClassDoor";
constexpr std::string_view kOfficeDoor = "OpenOfficeDoor";
// Not the same text as the operation name OpenPrincipalOfficeDoor, so one cannot stand in for the
// other.
constexpr std::string_view kPrincipalOfficeDoor = "OpenPOfficeDoor";
constexpr std::string_view kCafeDoor1 = "OpenCafeDoor1";
constexpr std::string_view kCafeDoor2 = "OpenCafeDoor2";
constexpr std::string_view kShowerDoor = "ShowerDoor";
constexpr std::string_view kRingAlarm = "RingAlarm";
}  // namespace

Animator* EnvironmentAnimator::doors() {
    Animator* animator = ObjectToAnimate.get();
    if (!animator) engine().log().info("Animator not set");
    return animator;
}

// A missing audio source costs the sound alone: after the warning the caller goes on to move the
// door.
void EnvironmentAnimator::playOneShot(std::string_view clip) {
    if (auto* source = gameObject().getComponent<AudioSource>())
        source->playOneShot(std::string(clip));
    else
        engine().log().warn("EnvironmentAnimator on '" + gameObject().name() + "' has no audio source");
}

// The animator is checked first, so no sound plays for a door that cannot move. The current value
// is not looked at, so opening an open door plays the sound again.
void EnvironmentAnimator::open(std::string_view parameter) {
    Animator* animator = doors();
    if (!animator) return;
    playOneShot(clips::kDoorOpen);
    animator->setBool(parameter, true);
}

void EnvironmentAnimator::close(std::string_view parameter) {
    if (Animator* animator = doors()) animator->setBool(parameter, false);
}

void EnvironmentAnimator::OpenPlayerLocker() {
    open(kPlayerLocker);
}
void EnvironmentAnimator::ClosePlayerLocker() {
    close(kPlayerLocker);
}
void EnvironmentAnimator::OpenNerdLocker() {
    open(kNerdLocker);
}
void EnvironmentAnimator::CloseNerdLocker() {
    close(kNerdLocker);
}
void EnvironmentAnimator::OpenGymLocker() {
    open(kGymLocker);
}
void EnvironmentAnimator::CloseGymLocker() {
    close(kGymLocker);
}
void EnvironmentAnimator::OpenMainDoor() {
    open(kMainDoor);
}
void EnvironmentAnimator::CloseMainDoor() {
    close(kMainDoor);
}
void EnvironmentAnimator::OpenClassDoor() {
    open(kClassDoor);
}
void EnvironmentAnimator::CloseClassDoor() {
    close(kClassDoor);
}
void EnvironmentAnimator::OpenOfficeDoor() {
    open(kOfficeDoor);
}
void EnvironmentAnimator::CloseOfficeDoor() {
    close(kOfficeDoor);
}
void EnvironmentAnimator::OpenPrincipalOfficeDoor() {
    open(kPrincipalOfficeDoor);
}
void EnvironmentAnimator::ClosePrincipalOfficeDoor() {
    close(kPrincipalOfficeDoor);
}
// Leaves the second door as it is; the exclusion works one way, from OpenCafeDoor2.
void EnvironmentAnimator::OpenCafeDoor1() {
    open(kCafeDoor1);
}
void EnvironmentAnimator::CloseCafeDoor1() {
    close(kCafeDoor1);
}
void EnvironmentAnimator::CloseCafeDoor2() {
    close(kCafeDoor2);
}

void EnvironmentAnimator::OpenCafeDoor2() {
    Animator* animator = doors();
    if (!animator) return;
    // The first door's bool is cleared whether or not it was open, and without a sound, so the
    // one-shot below belongs to the second door.
    animator->setBool(kCafeDoor1, false);
    playOneShot(clips::kDoorOpen);
    animator->setBool(kCafeDoor2, true);
}

void EnvironmentAnimator::OpenShowerDoor() {
    Animator* animator = doors();
    if (!animator) return;
    playOneShot(clips::kDoorOpen);
    // Fired rather than held like the bools, so each call sends the trigger again.
    animator->setTrigger(kShowerDoor);
}

void EnvironmentAnimator::RingAlarm() {
    GameObject* alarm = fireAlarm.get();
    // Without an alarm object nothing happens, not even the sound.
    if (!alarm) return;
    // The object is inactive until it is rung, so it is switched on before its animator is
    // triggered.
    alarm->setActive(true);
    if (auto* animator = alarm->getComponent<Animator>())
        animator->setTrigger(kRingAlarm);
    else
        engine().log().warn("fire alarm '" + alarm->name() + "' has no animator");
    // Reached with or without an animator; the sound comes from this object's audio source, not
    // from the alarm's.
    AlarmSound(true);
}

void EnvironmentAnimator::AlarmSound(bool isLong) {
    (void)isLong;
    playOneShot(clips::kAlarm);
}

void EnvironmentAnimator::AlarmSoundCaller(bool isLong) {
    AlarmSound(isLong);
}

// The operation names are plain strings: event lists refer to them, so they should stay as they
// are even if a method is renamed.
void EnvironmentAnimator::reflect(ClassBuilder<EnvironmentAnimator>& c) {
    c.field("ObjectToAnimate", &EnvironmentAnimator::ObjectToAnimate)
        .field("fireAlarm", &EnvironmentAnimator::fireAlarm)
        .op("OpenPlayerLocker", &EnvironmentAnimator::OpenPlayerLocker)
        .op("ClosePlayerLocker", &EnvironmentAnimator::ClosePlayerLocker)
        .op("OpenNerdLocker", &EnvironmentAnimator::OpenNerdLocker)
        .op("CloseNerdLocker", &EnvironmentAnimator::CloseNerdLocker)
        .op("OpenGymLocker", &EnvironmentAnimator::OpenGymLocker)
        .op("CloseGymLocker", &EnvironmentAnimator::CloseGymLocker)
        .op("OpenMainDoor", &EnvironmentAnimator::OpenMainDoor)
        .op("CloseMainDoor", &EnvironmentAnimator::CloseMainDoor)
        .op("OpenClassDoor", &EnvironmentAnimator::OpenClassDoor)
        .op("CloseClassDoor", &EnvironmentAnimator::CloseClassDoor)
        .op("OpenOfficeDoor", &EnvironmentAnimator::OpenOfficeDoor)
        .op("CloseOfficeDoor", &EnvironmentAnimator::CloseOfficeDoor)
        .op("OpenPrincipalOfficeDoor", &EnvironmentAnimator::OpenPrincipalOfficeDoor)
        .op("ClosePrincipalOfficeDoor", &EnvironmentAnimator::ClosePrincipalOfficeDoor)
        .op("OpenCafeDoor1", &EnvironmentAnimator::OpenCafeDoor1)
        .op("CloseCafeDoor1", &EnvironmentAnimator::CloseCafeDoor1)
        .op("OpenCafeDoor2", &EnvironmentAnimator::OpenCafeDoor2)
        .op("CloseCafeDoor2", &EnvironmentAnimator::CloseCafeDoor2)
        .op("OpenShowerDoor", &EnvironmentAnimator::OpenShowerDoor)
        .op("RingAlarm", &EnvironmentAnimator::RingAlarm)
        .op("AlarmSound", &EnvironmentAnimator::AlarmSound)
        .op("AlarmSoundCaller", &EnvironmentAnimator::AlarmSoundCaller);
}

}  // namespace hp
