/*
 * Turns a list of fault lines into the text for the command line and into a panel laid out from
 * the top down. Row heights are estimated from character counts, not measured, so the layout needs
 * nothing but the strings and the screen size.
 */
#include "app/faults_panel.h"

#include <algorithm>
#include <cmath>

namespace hp {

std::string validateText(const std::vector<std::string>& faults) {
    std::string out;
    for (auto& f : faults) out += f + "\n";
    out +=
        faults.empty() ? "every scene of the build list loads with no fault\n" : "scene validation failed\n";
    return out;
}

std::string faultsPanelHeading(std::size_t faultCount, bool sceneRunning) {
    const std::string count = std::to_string(faultCount) + (faultCount == 1 ? " fault" : " faults");
    if (sceneRunning) return "The change was not loaded (" + count + "); the scene as it was keeps running.";
    return "The scene could not be loaded (" + count + ").";
}

void drawFaultsPanel(UiDrawList& list, const std::vector<std::string>& faults, bool sceneRunning, float width,
                     float height) {
    if (faults.empty()) return;
    const float margin = std::max(8.0f, width * 0.03f);
    // The second limit matters on very low screens, where it keeps the bottom margin.
    const UiRect box{margin, margin, width - 2 * margin, std::min(height * 0.6f, height - 2 * margin)};
    list.quad(box, Color{0.08f, 0.02f, 0.02f, 0.88f});
    list.quad({box.x, box.y, box.width, 3}, Color{0.9f, 0.25f, 0.2f, 1});
    TextStyle heading;
    heading.size = 18;
    heading.color = Color{1.0f, 0.75f, 0.7f, 1};
    heading.wrap = true;
    const float pad = 12;
    const float lineHeight = 20;
    float y = box.y + pad;
    list.text({box.x + pad, y, box.width - 2 * pad, lineHeight * 2},
              faultsPanelHeading(faults.size(), sceneRunning), heading);
    y += lineHeight * 2 + 4;
    TextStyle line;
    line.size = 15;
    line.color = Color{1, 1, 1, 1};
    line.wrap = true;
    const float bottom = box.y + box.height - pad;
    // A fault line wider than the box wraps; a rough count of characters per line keeps the lines apart.
    const float charsPerLine = std::max(20.0f, (box.width - 2 * pad) / 8.0f);
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // On a screen 1000 wide the box is 940 and a line holds about 114 characters, so a fault
        // of 200 takes 2 rows, 36 pixels. An empty string still takes one row.
        const float rows = std::max(1.0f, std::ceil(static_cast<float>(faults[i].size()) / charsPerLine));
        const float h = rows * 18;
        // The 18 pixels held back leave room for the closing count. The last fault is exempt, as
        // nothing would follow it. Fault i itself is not drawn, so it is counted: stopping at i =
        // 6 of 10 reports 4 more.
        if (y + h > bottom - 18 && i + 1 < faults.size()) {
            list.text(
                {box.x + pad, y, box.width - 2 * pad, 18},
                "... and " + std::to_string(faults.size() - i) + " more (hallpass --validate lists them all)",
                line);
            return;
        }
        list.text({box.x + pad, y, box.width - 2 * pad, h}, faults[i], line);
        y += h + 2;
    }
}

}  // namespace hp
