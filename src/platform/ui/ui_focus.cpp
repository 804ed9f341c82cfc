// Keyboard and pad focus of the UI system: which buttons can take the focus, moving it by geometry or in
// reading order, pressing the focused button and the panel's back button.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace hp {

namespace {

Canvas* outermostCanvas(const GameObject& obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

// Reading order in input units (y up): higher first, then further left; rows within 8 units are one row.
bool readsBefore(Vec2 a, Vec2 b) {
    if (std::fabs(a.y - b.y) > 8) return a.y > b.y;
    return a.x < b.x;
}

}  // namespace

std::optional<Vec2> UiSystem::inputCentreOf(const UiButton& button) const {
    auto node = nodeOf(button.gameObject());
    if (!node || node->rect.width <= 0 || node->rect.height <= 0) return std::nullopt;
    const Canvas* canvas = outermostCanvas(button.gameObject());
    if (!canvas) return std::nullopt;
    const Vec2 size = canvas->size(screen_);
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    const Vec2 c{node->rect.x + node->rect.width / 2, node->rect.y + node->rect.height / 2};
    return Vec2{c.x / size.x * kUiReferenceResolution.x, c.y / size.y * kUiReferenceResolution.y};
}

bool UiSystem::reachable(const UiButton& button) const {
    if (!button.usable()) return false;
    auto centre = inputCentreOf(button);
    return centre && buttonAt(*centre) == &button;
}

std::vector<UiButton*> UiSystem::focusableButtons() const {
    std::vector<UiButton*> out;
    for (const UiNode& n : nodes()) {
        if (n.alpha <= 0 || !n.interactable || !n.blocksRaycasts) continue;
        auto* b = n.object->getComponent<UiButton>();
        if (!b || !b->usable()) continue;
        auto centre = inputCentreOf(*b);
        if (centre && buttonAt(*centre) == b) out.push_back(b);
    }
    return out;
}

UiButton* UiSystem::defaultFocus(const std::vector<UiButton*>& buttons) const {
    UiButton* best = nullptr;
    Vec2 bestAt;
    for (UiButton* b : buttons) {
        auto at = inputCentreOf(*b);
        if (!at) continue;
        if (!best || readsBefore(*at, bestAt)) {
            best = b;
            bestAt = *at;
        }
    }
    return best;
}

UiButton* UiSystem::focusedButton() const {
    return focus_.get();
}

void UiSystem::setFocus(UiButton* button) {
    focus_ = Ref<UiButton>(button);
}

void UiSystem::navigate() {
    const Input& in = engine().input();
    if (in.pointerLocked()) {
        focus_ = Ref<UiButton>();
        navigating_ = false;
        return;
    }
    if (navigationHeld_) return;
    namespace n = ui_nav;
    const Vec2 directions[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    const char* moves[] = {n::kUp, n::kDown, n::kLeft, n::kRight};
    int move = -1;
    for (int i = 0; i < 4; ++i)
        if (in.getButtonDown(moves[i])) move = i;
    const bool next = in.getButtonDown(n::kNext), previous = in.getButtonDown(n::kPrevious);
    const bool submit = in.getButtonDown(n::kSubmit), cancel = in.getButtonDown(n::kCancel);
    const bool any = move >= 0 || next || previous || submit || cancel;
    // The panel's buttons are looked at only when a navigation key went down: a frame without one
    // costs nothing. A focus left on a panel that went away is replaced at the next key.
    if (!any) return;
    navigating_ = true;
    auto buttons = focusableButtons();
    UiButton* current = focus_.get();
    if (current && std::find(buttons.begin(), buttons.end(), current) == buttons.end()) current = nullptr;
    const bool hadFocus = current != nullptr;
    if (!current) current = defaultFocus(buttons);
    focus_ = Ref<UiButton>(current);
    if (!current) return;
    // The first move on a panel only shows where the focus is; Enter and back act at once.
    if (!hadFocus && !submit && !cancel) return;
    // Someone already clicked a button this frame (a key shortcut on the same key): nothing more.
    if (clickedFrame_ == engine().time().frameCount) return;

    if (cancel) {
        for (UiButton* b : buttons)
            if (b->cancelButton) {
                clickButton(b->gameObject());
                return;
            }
        return;
    }
    if (submit) {
        clickButton(current->gameObject());
        return;
    }
    auto from = inputCentreOf(*current);
    if (!from) return;
    if (next || previous) {
        std::vector<std::pair<Vec2, UiButton*>> order;
        for (UiButton* b : buttons)
            if (auto at = inputCentreOf(*b)) order.emplace_back(*at, b);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return readsBefore(a.first, b.first); });
        auto it =
            std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.second == current; });
        if (it == order.end() || order.empty()) return;
        const long count = static_cast<long>(order.size());
        long index = (it - order.begin() + (next ? 1 : -1) + count) % count;
        focus_ = Ref<UiButton>(order[static_cast<size_t>(index)].second);
        return;
    }
    // The nearest button in the pressed direction; sideways distance counts double, so the focus
    // keeps to its row or column.
    const Vec2 d = directions[move];
    UiButton* best = nullptr;
    float bestScore = 0;
    for (UiButton* b : buttons) {
        if (b == current) continue;
        auto at = inputCentreOf(*b);
        if (!at) continue;
        const Vec2 v{at->x - from->x, at->y - from->y};
        const float along = v.x * d.x + v.y * d.y;
        if (along <= 1) continue;
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) focus_ = Ref<UiButton>(best);
}

}  // namespace hp
