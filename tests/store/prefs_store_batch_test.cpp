// Writes that belong together are saved together: a batch, or the writes of one frame when the host
// saves at frame end. Reads see them at once either way.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/store/prefs_store.h"
#include "store/fault_vfs.h"
#include "store/store_test_support.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

using test::savedValues;
using test::TempFolder;
using Saved = std::map<std::string, int>;

TEST(PrefsStoreBatch, WritesOfABatchAreSavedWhenItEnds) {
    TempFolder folder;
    auto store = PrefsStore::open(folder.path());
    const auto file = folder / "prefs.sqlite";
    {
        auto outer = store->batch();
        store->setInt("LevelsUnlocked", 2);
        {
            auto inner = store->batch();
            store->setInt("Level1Stars", 3);
        }
        EXPECT_EQ(store->getInt("LevelsUnlocked"), 2) << "reads see the write at once";
        EXPECT_EQ(store->getInt("Level1Stars"), 3);
        EXPECT_TRUE(store->hasUnsavedWrites());
        EXPECT_EQ(savedValues(file), Saved{}) << "nothing is saved before the outermost batch ends";
    }
    EXPECT_FALSE(store->hasUnsavedWrites());
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 2}, {"Level1Stars", 3}}));
}

TEST(PrefsStoreBatch, FrameWritesAreSavedAtTheFrameEnd) {
    TempFolder folder;
    auto store = PrefsStore::open(folder.path());
    store->saveAtFrameEnd(true);
    const auto file = folder / "prefs.sqlite";
    store->setInt("LevelsUnlocked", 2);
    store->setInt("Level1Stars", 3);
    { auto batch = store->batch(); }
    EXPECT_EQ(savedValues(file), Saved{}) << "a batch inside a frame waits for the frame";
    store->frameEnded();
    store->waitForSaving();  // the frame's save runs on the store's worker thread
    EXPECT_FALSE(store->hasUnsavedWrites());
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 2}, {"Level1Stars", 3}}));

    store->setInt("Level1Stars", 2);
    store->saveAtFrameEnd(false);  // back to saving each write: what was waiting goes now
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 2}, {"Level1Stars", 2}}));
}

// A save that fails part-way leaves neither write in the file; the next save writes both.
TEST(PrefsStoreBatch, FailedSaveWritesNothingThenEverything) {
    TempFolder folder;
    test::FaultVfs faultLayer;
    auto store = PrefsStore::open(folder.path());
    store->setInt("LevelsUnlocked", 4);
    const auto file = folder / "prefs.sqlite";
    {
        auto batch = store->batch();
        store->setInt("LevelsUnlocked", 5);
        store->setInt("Level4Stars", 3);
        faultLayer.faults.writesBeforeFull = 1;  // the disk fills in the middle of the save
    }
    EXPECT_GT(faultLayer.injected, 0);
    EXPECT_TRUE(store->hasUnsavedWrites());
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 4}}));
    faultLayer.faults = {};
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 5}, {"Level4Stars", 3}}));
}

// Values left unsaved get one last try when the store closes; what still cannot be saved is named.
TEST(PrefsStoreBatch, ClosingSavesWhatWaitsOrSaysWhatIsLost) {
    TempFolder folder;
    {
        auto store = PrefsStore::open(folder.path());
        store->saveAtFrameEnd(true);
        store->setInt("RATED", 1);
    }
    EXPECT_EQ(savedValues(folder / "prefs.sqlite"), (Saved{{"RATED", 1}}));

    test::FaultVfs faultLayer;
    test::LoggedStore opened(folder.path());
    faultLayer.faults.fullDisk = true;
    opened.store->setInt("NUMBER", 3);
    opened.store.reset();
    EXPECT_TRUE(opened.logMentions("\"NUMBER\" = 3")) << opened.lastLine();
    faultLayer.faults = {};
    EXPECT_EQ(savedValues(folder / "prefs.sqlite"), (Saved{{"RATED", 1}}));
}

}  // namespace
}  // namespace hp
