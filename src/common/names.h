// Tags, object names, layers and resource paths the game's scripts look up at run time.
#pragma once

#include <string_view>

namespace hp::names {

// Tags.
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kEnemyTag = "Enemy";
// Not a variant that a comparison with kEnemyTag would catch: "Enemy" and "ExtraEnemy" are unequal
// strings, so code meant for both has to test both.
inline constexpr std::string_view kExtraEnemyTag = "ExtraEnemy";
inline constexpr std::string_view kExtraStudentTag = "ExtraStudent";
inline constexpr std::string_view kWaypointTag = "Waypoint";
inline constexpr std::string_view kTelecameraTag = "Telecamera";
inline constexpr std::string_view kMoneyCrateTag = "MoneyCrate";
// A word, not an empty string, so an empty() test on a tag does not find it.
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kLadderTag = "Ladder";
// One word, while the object name kMainCamera below is "Main Camera" with a space. The two cannot
// stand in for each other.
inline constexpr std::string_view kMainCameraTag = "MainCamera";
// Interaction tags.
inline constexpr std::string_view kKeyTag = "Key";
inline constexpr std::string_view kLockPickTag = "LockPick";
inline constexpr std::string_view kCubeTag = "Cube";
inline constexpr std::string_view kOtherInteractableTag = "OtherInteractable";
inline constexpr std::string_view kExamineTag = "Examine";
inline constexpr std::string_view kPaperTag = "Paper";
inline constexpr std::string_view kDoorTag = "Door";
inline constexpr std::string_view kLampTag = "Lamp";
inline constexpr std::string_view kFoodTag = "Food";
inline constexpr std::string_view kPlayAudioTag = "PlayAudio";
inline constexpr std::string_view kSecurityCameraTag = "SecurityCamera";
inline constexpr std::string_view kFlashlightTag = "Flashlight";
// Begins with the whole of kFlashlightTag, so compare full strings: a starts_with test for
// "Flashlight" would take a battery for a flashlight.
inline constexpr std::string_view kFlashlightBatteryTag = "FlashlightBattery";
// Ground types.
inline constexpr std::string_view kWood = "Wood";
inline constexpr std::string_view kDirt = "Dirt";
inline constexpr std::string_view kConcrete = "Concrete";

// Objects found by name.
inline constexpr std::string_view kGameManager = "GameManager";
inline constexpr std::string_view kUIController = "UIController";
// The same text as kPlayerTag, but this one is an object's name and that one a tag. They are kept
// apart so that either can change without the other.
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kMyUI = "MyUI";
inline constexpr std::string_view kLevelCompletePanel = "LevelCompletePanel";
inline constexpr std::string_view kLevelFailedPanel = "LevelFailedPanel";
inline constexpr std::string_view kCanvas = "Canvas";
// Also the tail of "Main Camera" and "CarCamera", so only a match on the whole name picks out this
// object.
inline constexpr std::string_view kCamera = "Camera";
inline constexpr std::string_view kMainCamera = "Main Camera";
inline constexpr std::string_view kCamHolder = "CamHolder";
inline constexpr std::string_view kThrowAnimation = "ThrowAnimation";
// The spelling follows no single pattern from here on: lower case with underscores next to names
// in capitals. Comparison of strings is case-sensitive, so copy the text exactly and do not derive
// it from the constant's name.
inline constexpr std::string_view kIconHiding = "icon_hiding";
inline constexpr std::string_view kIconExamining = "icon_examining";
inline constexpr std::string_view kInventory = "Inventory";
inline constexpr std::string_view kKeyPicked = "key_picked";
inline constexpr std::string_view kTextKey = "text_key";
inline constexpr std::string_view kTextBattery = "text_battery";
inline constexpr std::string_view kIconKey = "icon_key";
inline constexpr std::string_view kIconBattery = "icon_battery";
inline constexpr std::string_view kIconFlashlight = "icon_flashlight";
// "digitalcamera" is one lower-case word, although the constant's name has a capital in the
// middle.
inline constexpr std::string_view kIconDigitalCamera = "icon_digitalcamera";
inline constexpr std::string_view kTDoor = "t_door";
inline constexpr std::string_view kCarCamera = "CarCamera";
inline constexpr std::string_view kCutScenesSamaan = "CutScenes_Samaan";
// Children found by name.
inline constexpr std::string_view kFilledStars = "FilledStars";
inline constexpr std::string_view kPointText = "PointText";
inline constexpr std::string_view kNext = "Next";
inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kBodyModel = "BodyModel";
inline constexpr std::string_view kPlayerCaughtModel = "PlayerCaughtModel";
inline constexpr std::string_view kSightCollider = "SightCollider";
// Extends kSightCollider's text, so a search by prefix would confuse the two children.
inline constexpr std::string_view kSightColliderVisible = "SightColliderVisible";
inline constexpr std::string_view kSmoke = "Smoke";
inline constexpr std::string_view kDoorAI = "DoorAI";
// Starts with a small r, unlike the layer name "Radar" below.
inline constexpr std::string_view kRadarSprite = "radarSprite";

// Layers.
inline constexpr std::string_view kRadarLayer = "Radar";
inline constexpr std::string_view kInvisibleLayer = "Invisible";

}  // namespace hp::names

namespace hp::clips {
// One-shot clips, loaded by resource path each time they play.
inline constexpr std::string_view kTap = "Audio/Tap";
// The paths carry the folder but no file extension.
inline constexpr std::string_view kEquip = "Audio/Equip";
// Small s, as with "Audio/hit" below, while the other clips start with a capital. Keep the case,
// since a case-sensitive lookup tells them apart.
inline constexpr std::string_view kSuccess = "Audio/success";
inline constexpr std::string_view kGong = "Audio/Gong";
inline constexpr std::string_view kHit = "Audio/hit";
inline constexpr std::string_view kStoneHit = "Audio/StoneHit";
inline constexpr std::string_view kEggBreaking = "Audio/EggBreaking";
inline constexpr std::string_view kHide = "Audio/Hide";
inline constexpr std::string_view kUnhide = "Audio/Unhide";
inline constexpr std::string_view kSnoring = "Audio/Snoring";
inline constexpr std::string_view kDoorOpen = "Audio/DoorOpen";
inline constexpr std::string_view kAlarm = "Audio/Alarm";
}  // namespace hp::clips
