/*
 * Checks how the app's services record and answer requests: short messages to the player, web
 * pages to open, and control of quitting, pointer and window size. One AppServices owns them and
 * sends its complaints to a log callback, which the harness collects line by line. Time enters
 * only through update, and records are stamped with the time last given there. The tests can
 * therefore expect exact times without waiting.
 */
#include "platform/services/app_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp {
namespace {

struct AppHarness {
    // The callback holds this, so a copy of the harness would still log into the original. log is
    // declared before services and so is destroyed after it, which keeps the callback's target
    // alive as long as the services exist.
    AppHarness() : services([this](std::string line) { log.push_back(std::move(line)); }) {}
    std::vector<std::string> log;
    AppServices services;
};

TEST(Toasts, KeepTheLastToastWithItsTime) {
    AppHarness h;
    EXPECT_FALSE(h.services.toasts().lastToast().has_value());
    h.services.update(2.5);
    h.services.toasts().showToast("No Video is Availble, Please Try Later.");
    // update takes the time itself and not a step: after 2.5 and then 4.0 the second toast is
    // stamped 4.0, not 6.5.
    h.services.update(4.0);
    h.services.toasts().showToast("Second");
    ASSERT_TRUE(h.services.toasts().lastToast().has_value());
    EXPECT_EQ(h.services.toasts().lastToast()->text, "Second");
    EXPECT_DOUBLE_EQ(h.services.toasts().lastToast()->at, 4.0);
    ASSERT_EQ(h.services.toasts().history().size(), 2u);
    EXPECT_EQ(h.services.toasts().history()[0].text, "No Video is Availble, Please Try Later.");
    EXPECT_DOUBLE_EQ(h.services.toasts().history()[0].at, 2.5);
}

TEST(WebPages, AcceptedAddressGoesToTheOpenerAsItIs) {
    AppHarness h;
    std::vector<std::string> opened;
    h.services.webPages().setOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    h.services.update(1.25);
    EXPECT_TRUE(h.services.webPages().openUrl("https://example.com/hallpass/privacy-policy"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/hallpass/privacy-policy"}));
    ASSERT_EQ(h.services.webPages().requests().size(), 1u);
    EXPECT_TRUE(h.services.webPages().requests()[0].opened);
    EXPECT_DOUBLE_EQ(h.services.webPages().requests()[0].at, 1.25);
    EXPECT_TRUE(h.log.empty());
}

TEST(WebPages, RefusedAddressNeverReachesTheOpener) {
    AppHarness h;
    int openerCalls = 0;
    h.services.webPages().setOpener([&](const std::string&) {
        ++openerCalls;
        return true;
    });
    for (const char* bad :
         {"javascript:alert(1)", "file:///etc/passwd", "http://", "ftp://x", " https://x"}) {
        EXPECT_FALSE(h.services.webPages().openUrl(bad)) << bad;
    }
    EXPECT_EQ(openerCalls, 0);
    // Refused addresses are kept in a list of their own, so requests() holds only those that
    // passed the check.
    EXPECT_TRUE(h.services.webPages().requests().empty());
    EXPECT_EQ(h.services.webPages().refused().size(), 5u);
    ASSERT_EQ(h.log.size(), 5u);
    EXPECT_EQ(
        h.log[0],
        "web page: refused to open \"javascript:alert(1)\": only http:// and https:// addresses are opened");
    EXPECT_NE(h.log[2].find("names no host"), std::string::npos) << h.log[2];
}

// With no opener set the call still succeeds, and opened stays false to show that nothing was
// launched.
TEST(WebPages, WithoutAnOpenerRequestsAreRecorded) {
    AppHarness h;
    EXPECT_TRUE(h.services.webPages().openUrl("https://example.com"));
    ASSERT_EQ(h.services.webPages().requests().size(), 1u);
    EXPECT_FALSE(h.services.webPages().requests()[0].opened);
}

// The address is valid here, so false means the opener gave up, not that the check refused it.
TEST(WebPages, OpenerFailureIsLogged) {
    AppHarness h;
    h.services.webPages().setOpener([](const std::string&) { return false; });
    EXPECT_FALSE(h.services.webPages().openUrl("https://example.com"));
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_EQ(h.log[0], "web page: the system could not open https://example.com");
}

TEST(AppControl, QuitAndPointerFlags) {
    AppHarness h;
    AppControl& app = h.services.control();
    EXPECT_FALSE(app.quitRequested());
    EXPECT_TRUE(app.pointerVisible());
    EXPECT_FALSE(app.pointerLocked());
    // Quitting is only a flag for the caller to read; the call itself returns and the test carries
    // on.
    app.requestQuit();
    app.setPointerVisible(false);
    app.setPointerLocked(true);
    EXPECT_TRUE(app.quitRequested());
    EXPECT_FALSE(app.pointerVisible());
    EXPECT_TRUE(app.pointerLocked());
}

// A refused size must not replace the one already waiting: both bad requests ask for full screen,
// yet the request taken is still 1280 by 720 in a window. Taking it empties the slot, so a second
// take finds nothing.
TEST(AppControl, WindowSizeRequestsAreCheckedAndTakenOnce) {
    AppHarness h;
    AppControl& app = h.services.control();
    EXPECT_TRUE(app.requestWindowSize(1280, 720, false));
    EXPECT_FALSE(app.requestWindowSize(0, 720, true));
    EXPECT_FALSE(app.requestWindowSize(1280, -1, true));
    ASSERT_EQ(h.log.size(), 2u);
    EXPECT_EQ(h.log[0], "window: refused size 0x720 (both sides must be positive)");
    const auto taken = app.takeWindowSizeRequest();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->width, 1280);
    EXPECT_EQ(taken->height, 720);
    EXPECT_FALSE(taken->fullScreen);
    EXPECT_FALSE(app.takeWindowSizeRequest().has_value());
}

}  // namespace
}  // namespace hp
