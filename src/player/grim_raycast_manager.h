// What the player looks at and what the interact and examine buttons do with it. Sits under the
// player's camera: every frame a ray from its parent along its own forward direction finds the
// interactable in view, highlights it, swaps the crosshair, shows its name once it has been examined
// and tells the level manager whether the interact prompt is up. "Fire1" picks things up, opens notes
// and works doors, lamps, food, sounds and monitors; "Fire2" opens and closes the close-up examine view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "platform/physics/collision.h"

namespace hp {

class GameManager;

class Grim_RaycastManager : public Script {
  public:
    // What the player is doing, for every prop that has to hold still meanwhile. Written only here.
    inline static bool ExaminingObject = false;
    inline static bool ReadingPaper = false;
    inline static bool UsingSecurityCam = false;

    Ref<GameObject> normal_Crosshair;
    Ref<GameObject> interact_Crosshair;
    float distance = 2.0f;
    int layerMaskInteract = ~(1 << 2);  // every layer but "Ignore Raycast"
    Color RayGizmoColor{1, 0, 0, 1};
    std::optional<RaycastHit> hit;

    std::string KeyTag = "Key";
    std::string FlashlightTag = "Flashlight";
    std::string FlashlightBatteryTag = "FlashlightBattery";
    std::string DoorTag = "Door";
    std::string PaperTag = "Paper";
    std::string TelecameraTag = "Telecamera";
    std::string LampTag = "Lamp";
    std::string ExamineTag = "Examine";
    std::string PlayAudioTag = "PlayAudio";
    std::string SecurityCamTag = "SecurityCamera";
    std::string FoodTag = "Food";
    std::string CubeTag = "Cube";
    std::string LockPickTag = "LockPick";
    std::string OtherInteractableTag = "OtherInteractable";

    std::vector<std::string> KeyPickup;  // clip resource paths
    std::vector<std::string> GeneralPickup;
    std::vector<std::string> PaperPickup;
    std::vector<std::string> ExaminedReveal;
    std::string CantPickup;
    float pickupVolume = 1;
    float revealVolume = 1;

    bool OnTagKey = false;
    bool OnTagFlashlight = false;
    bool OnTagFlashlightBattery = false;
    bool OnTagDoor = false;
    bool OnTagPaper = false;
    bool OnTagTelecamera = false;
    bool OnTagLamp = false;
    bool OnTagExamine = false;
    bool OnTagPlayAudio = false;
    bool OnTagSecurityCam = false;
    bool OnTagFood = false;
    bool OnTagCube = false;
    bool OnTagLockPick = false;
    bool OnTagOtherInteractable = false;

    Ref<GameObject> Player;
    Ref<GameObject> doorRaycasted;
    Ref<GameObject> targetPaperNote;
    Ref<GameObject> raycasted_obj;
    Ref<GameObject> RaycastedLamp;
    Ref<GameObject> RaycastedExamineObj;
    bool ShowExaminingInfoGui = false;
    float RevealWait = 0;
    Ref<GameObject> ItemNameText;
    bool FadeInteractInfoGUI = false;
    Ref<GameObject> examineEyeIcon;
    bool hasPeak = false;
    bool hasHBob = false;
    Ref<GameManager> m_Gm;

    Sequence RevealExamined();
    void CloseCam();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_RaycastManager>& c);

  private:
    void updateItemNameFade();
    void mainRay();
    void tagRays();
    void actions();
    void prompt();

    void enterExamine();
    void leaveExamine();
    void bringCloseUpToTheEye(GameObject* closeUp);
    // How far in front of the camera a close-up model is shown, in metres.
    static constexpr float kCloseUpDistance = 0.5f;
    void openNote();
    void closeNote();
    void useDoor();
    void useSecurityMonitor();
    void eat();
    // The use actions of `actions()`, one per kind of thing the ray is on.
    void togglePaperNote();
    // Tells the player (a flashlight, a camera) and takes the thing out of the world.
    void takePickup(const char* playerMessage);
    // An item the game manager counts (a cube, a lock pick, another interactable).
    void takeItem(const char* line, const std::string& tag);
    void switchLamp();
    void playHitSound();
    void takeBattery();
    void takeCamera();
    void takeKey();

    void suspendBody();
    void resumeBody();
    void hideCameraOverlay();
    void showCameraOverlay();
    void restoreZoomAfterView();
    void setControllerEnabled(bool on);
    void setHighlight(GameObject& obj, bool on);
    void setItemName(const std::string& text);
    // The HUD's pickup toast shows the picked item's name (its ItemName, else its object name).
    void toastPickup();
    void fadeIcon(GameObject* icon, bool in);
    void removeHit();
    void play(const std::string& clip, float volume);
    void playRandom(const std::vector<std::string>& clips, float volume);
    bool fire1() const;
    bool fire2() const;
    GameObject* hitObject() const { return hit ? hit->gameObject : nullptr; }
};

}  // namespace hp
