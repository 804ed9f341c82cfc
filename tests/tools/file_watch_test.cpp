// The file watch, by inotify and by polling alike: a save in place, a save by rename (as editors do), a
// removal and a creation are each seen once, and a file in the same folder that is not watched is not.
#include "platform/files/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "support/temp_folder.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

struct Change {
    const char* what;
    std::function<void(const fs::path& watched, const fs::path& folder)> make;
};

const Change kChanges[] = {
    {"saved in place", [](const fs::path& f, const fs::path&) { writeBytes(f, "{\"objects\": [1]}"); }},
    {"saved by rename",
     [](const fs::path& f, const fs::path& dir) {
         writeBytes(dir / ".scene.json.swp", "{\"objects\": [2, 3]}");
         fs::rename(dir / ".scene.json.swp", f);
     }},
    {"removed", [](const fs::path& f, const fs::path&) { fs::remove(f); }},
};

// Polls until the watch reports something or a second has passed (wall time: the kernel's and the file
// system's clocks, not the game's).
std::vector<fs::path> changesWithin(FileWatch& w) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        auto c = w.changes();
        if (!c.empty() || std::chrono::steady_clock::now() > until) return c;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class FileWatchTest : public ::testing::TestWithParam<FileWatch::Method> {};

TEST_P(FileWatchTest, EachChangeOfAWatchedFileIsSeenOnceAndOthersNot) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        TempFolder dir;
        const fs::path watched = dir / "scene.json";
        writeBytes(watched, "{}");
        writeBytes(dir / "other.json", "{}");
        FileWatch w(GetParam());
        w.setPollInterval(std::chrono::milliseconds(0));
        w.watch({watched});
        EXPECT_TRUE(w.changes().empty());
        writeBytes(dir / "other.json", "{\"changed\": true}");
        change.make(watched, dir.path());
        auto seen = changesWithin(w);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], fs::absolute(watched).lexically_normal());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(w.changes().empty()) << "one change is reported once";
    }
}

TEST_P(FileWatchTest, AFileThatIsNotThereYetIsSeenWhenItIsMade) {
    TempFolder dir;
    FileWatch w(GetParam());
    w.setPollInterval(std::chrono::milliseconds(0));
    w.watch({dir / "prefab.json"});
    writeBytes(dir / "prefab.json", "{}");
    auto seen = changesWithin(w);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].filename(), "prefab.json");
}

TEST(FileWatchPolling, LooksAtTheFilesNoMoreOftenThanItsInterval) {
    TempFolder dir;
    writeBytes(dir / "a.json", "{}");
    FileWatch w(FileWatch::Method::Poll);
    w.setPollInterval(std::chrono::hours(1));
    w.watch({dir / "a.json"});
    writeBytes(dir / "a.json", "{\"b\": 1}");
    EXPECT_TRUE(w.changes().empty());
    w.setPollInterval(std::chrono::milliseconds(0));
    EXPECT_EQ(w.changes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Methods, FileWatchTest,
                         ::testing::Values(FileWatch::Method::Notify, FileWatch::Method::Poll),
                         [](const auto& info) {
                             return info.param == FileWatch::Method::Notify ? std::string("Notify")
                                                                            : std::string("Poll");
                         });

}  // namespace
}  // namespace hp::test
