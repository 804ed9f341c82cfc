// The main menu and its level select, on the menu's root UI object: which levels are open and their
// stars, the fades between the two panels, starting a level, the video offer, the graphics-quality
// choice, the rating prompt, the exit confirmation and the three outside pages. The menu's buttons are
// wired in the scene to the operations below.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UiButton;
class AdsManager;

class MainMenuController : public Script {
  public:
    int LevelsUnlocked = 0;                // read from the store at start
    std::string Button_Sound;              // click clip, one-shot on this object's audio source
    std::vector<Ref<GameObject>> MMItems;  // main-menu elements, each with a PlayUIAnim
    Ref<GameObject> MMPanel;
    std::vector<Ref<GameObject>> LSItems;  // level-select elements, each with a PlayUIAnim
    Ref<GameObject> LSPanel;
    Ref<GameObject> FadePanel;
    std::vector<Ref<UiButton>> allLevels;  // entry i is level i+1; each has a "FilledStars" child
    Ref<GameObject> rateUsPanel;
    Ref<GameObject> rewardPanel;
    Ref<GameObject> rewardFailPanel;
    Ref<GameObject> loading;
    Ref<GameObject> SettingsPanel;
    Ref<UiButton> lowQ;
    Ref<UiButton> highQ;
    int graphicsQuality = 0;  // 0 low, 1 high; read from the store at start
    // True: the menu scene opens directly on its level select. False at launch; set by a level's
    // loading sequences, cleared by its main-menu button.
    inline static bool selectionshow = false;
    int numberOfTimes = 0;            // levels started since the rating prompt was last considered
    int levelSelected = 0;            // the level the video offer speaks of
    Ref<GameObject> crossPromoImage;  // slides in over the level select
    Ref<GameObject> appExitPopUp;

    // --- controls -------------------------------------------------------------------------------------
    void PlayButton();
    void BackToMM();
    void LoadLevel(int levelno);
    void ShowRewardedPopup();
    void WatchVideoPressed();
    void Settings();
    void HighQ();
    void LowQ();
    void Rate();
    void More();
    void PrivacyPolicy();
    void AppExitClicked(const std::string& senderPAram);

    // --- timed sequences -------------------------------------------------------------------------------
    Sequence MMToLS();
    Sequence LSToMM();
    Sequence LoadingLevel(int levelno);
    Sequence AdWatchedLoadLevel();

    // The offer text for a level (empty: the popup's text stays as it is).
    static std::string offerText(int level);

    void onStart() override;
    static void reflect(ClassBuilder<MainMenuController>& c);

  private:
    void playButtonSound();
    void toggleFade();
    void scheduleItems(const std::vector<Ref<GameObject>>& items);
    void showStars();
    AdsManager* ads() const;
    // A level load may begin: the number names a level and no load is under way (logs why not).
    bool mayStartLoading(int levelno);
};

}  // namespace hp
