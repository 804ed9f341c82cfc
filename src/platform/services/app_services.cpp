/*
 * Keeps toasts, web page requests and window size requests as records that other modules read
 * back. The first two are stamped from the one clock that AppServices::update() sets, so entries
 * made within a frame share its time.
 */
#include "platform/services/app_services.h"

#include "platform/services/web_address.h"

namespace hp {

void Toasts::showToast(std::string text) {
    last_ = Toast{std::move(text), clock_.now};
    history_.push_back(*last_);
}

bool WebPages::openUrl(std::string_view url) {
    if (auto problem = webAddressProblem(url)) {
        refused_.emplace_back(url);
        if (log_) log_("web page: refused to open \"" + std::string(url) + "\": " + *problem);
        return false;
    }
    WebPageRequest request{std::string(url), false, clock_.now};
    if (opener_) {
        request.opened = opener_(request.url);
        if (!request.opened && log_) log_("web page: the system could not open " + request.url);
    }
    requests_.push_back(std::move(request));
    // The request was moved into the list above, so the flag is read from the stored record.
    // Without an opener an accepted address counts as success, although its record keeps opened
    // false.
    return !opener_ || requests_.back().opened;
}

bool AppControl::requestWindowSize(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        if (log_) {
            log_("window: refused size " + std::to_string(width) + "x" + std::to_string(height) +
                 " (both sides must be positive)");
        }
        return false;
    }
    windowSize_ = WindowSizeRequest{width, height, fullScreen};
    return true;
}

std::optional<WindowSizeRequest> AppControl::takeWindowSizeRequest() {
    std::optional<WindowSizeRequest> taken = windowSize_;
    windowSize_.reset();
    return taken;
}

// Toasts and pages hold references to clock_, which would still point into the source object if
// AppServices were copied.
AppServices::AppServices(ServiceLogSink log) : toasts_(clock_), webPages_(clock_, log), control_(log) {}

}  // namespace hp
