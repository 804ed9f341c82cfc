#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/service_log.h"

namespace hp {

struct Toast {
    std::string text;
    double at = 0.0;  // unscaled seconds since start
};

// Short messages to the player; the UI shows the last one.
class Toasts {
  public:
    explicit Toasts(const ServiceClock& clock) : clock_(clock) {}
    void showToast(std::string text);
    const std::optional<Toast>& lastToast() const { return last_; }
    const std::vector<Toast>& history() const { return history_; }

  private:
    const ServiceClock& clock_;
    std::optional<Toast> last_;
    std::vector<Toast> history_;
};

struct WebPageRequest {
    std::string url;
    bool opened = false;  // the opener accepted it (always false without an opener)
    double at = 0.0;
};

// Opens web pages in the system browser. Only http:// and https:// addresses with a host are
// accepted; anything else is refused with a log line. No shell is ever involved: the window module
// injects an opener that hands the address straight to the platform. Without one, requests are only
// recorded.
class WebPages {
  public:
    // Returns true when the platform took the address.
    using Opener = std::function<bool(const std::string& url)>;

    WebPages(const ServiceClock& clock, ServiceLogSink log) : clock_(clock), log_(std::move(log)) {}
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    // True when the address was accepted (and, with an opener, opened).
    bool openUrl(std::string_view url);
    const std::vector<WebPageRequest>& requests() const { return requests_; }
    const std::vector<std::string>& refused() const { return refused_; }

  private:
    const ServiceClock& clock_;
    ServiceLogSink log_;
    Opener opener_;
    std::vector<WebPageRequest> requests_;
    std::vector<std::string> refused_;
};

struct WindowSizeRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

// Requests to the app and its window: quit, window size, pointer. The window module reads them.
class AppControl {
  public:
    explicit AppControl(ServiceLogSink log) : log_(std::move(log)) {}

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Sizes must be positive; a bad request is refused with a log line and leaves the last one.
    bool requestWindowSize(int width, int height, bool fullScreen);
    const std::optional<WindowSizeRequest>& windowSizeRequest() const { return windowSize_; }
    // The window module takes the request when it applies it.
    std::optional<WindowSizeRequest> takeWindowSizeRequest();

    void setPointerVisible(bool visible) { pointerVisible_ = visible; }
    bool pointerVisible() const { return pointerVisible_; }
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }
    bool pointerLocked() const { return pointerLocked_; }

  private:
    ServiceLogSink log_;
    bool quitRequested_ = false;
    std::optional<WindowSizeRequest> windowSize_;
    bool pointerVisible_ = true;
    bool pointerLocked_ = false;
};

// The small app-side services, owned together by the engine.
class AppServices {
  public:
    explicit AppServices(ServiceLogSink log = {});
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Called once per frame with unscaled seconds since start; stamps toasts and page requests.
    void update(double unscaledNow) { clock_.now = unscaledNow; }

    Toasts& toasts() { return toasts_; }
    const Toasts& toasts() const { return toasts_; }
    WebPages& webPages() { return webPages_; }
    const WebPages& webPages() const { return webPages_; }
    AppControl& control() { return control_; }
    const AppControl& control() const { return control_; }

  private:
    ServiceClock clock_;
    Toasts toasts_;
    WebPages webPages_;
    AppControl control_;
};

}  // namespace hp
