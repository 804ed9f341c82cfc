#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/store/prefs_store.h"
#include "support/killed_child.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

// The writer walks a fixed sequence: write w sets key "k<w % kKeys>" to w / kKeys + 1, so after the
// first n writes key j holds the number of writes it got, ceil((n - j) / kKeys). A store that holds
// anything else lost a write, tore one, or reordered them.
constexpr int kKeys = 7;

std::string keyName(int key) {
    // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string temporary
    // (GCC bug 105651).
    std::string name = "k";
    name += std::to_string(key);
    return name;
}

int valueAfter(long writes, int key) {
    return writes > key ? static_cast<int>((writes - key + kKeys - 1) / kKeys) : 0;
}

// How many writes of the sequence the store holds, or -1 when its values fit no prefix of the sequence.
long writesHeld(const PrefsStore& store) {
    long writes = 0;
    for (int key = 0; key < kKeys; ++key) writes += store.getInt(keyName(key));
    for (int key = 0; key < kKeys; ++key) {
        if (store.getInt(keyName(key)) != valueAfter(writes, key)) return -1;
        if (store.hasKey(keyName(key)) != (writes > key)) return -1;
    }
    return store.all().size() == static_cast<std::size_t>(std::min<long>(writes, kKeys)) ? writes : -1;
}

// Child process: continue the sequence forever, reporting each committed write with one byte.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int reportFd) {
    auto store = PrefsStore::open(folder);
    long write = writesHeld(*store);
    if (!store->persistent() || write < 0) _exit(3);
    for (;; ++write) {
        store->setInt(keyName(static_cast<int>(write % kKeys)), static_cast<int>(write / kKeys + 1));
        test::reportStep(reportFd);
    }
}

TEST(PrefsStoreCrash, KilledWriterLeavesAnIntactPrefixOfItsWrites) {
    test::TempFolder folder;
    std::mt19937 random(20261223);
    long held = 0;

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kill after a seeded number of confirmed writes; the child is usually inside its next write.
        const long killAfter = std::uniform_int_distribution<long>(1, 1000)(random);
        const test::KilledChild run =
            test::killAfterSteps([&](int reportFd) { writeForever(folder.path(), reportFd); }, killAfter);
        ASSERT_EQ(run.fault, "");
        const long confirmed = run.confirmed;

        std::vector<std::string> log;
        auto store = PrefsStore::open(folder.path(), [&](std::string line) { log.push_back(line); });
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(log.empty()) << log.front();
        const long nowHeld = writesHeld(*store);
        ASSERT_GE(nowHeld, 0) << "values fit no prefix of the write order";
        EXPECT_GE(nowHeld, held + confirmed) << "a confirmed write was lost";
        held = nowHeld;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-1"));
}

// A batch is saved whole or not at all: the child saves batches that set every key of a group to the
// batch's number; killed at seeded moments, the reopened store always holds one whole batch.
constexpr int kGroup = 5;

[[noreturn]] void writeBatchesForever(const std::filesystem::path& folder, int reportFd) {
    auto store = PrefsStore::open(folder);
    if (!store->persistent()) _exit(3);
    for (int batch = store->getInt("g0") + 1;; ++batch) {
        {
            auto together = store->batch();
            for (int key = 0; key < kGroup; ++key) store->setInt("g" + std::to_string(key), batch);
        }
        if (store->hasUnsavedWrites()) _exit(5);
        test::reportStep(reportFd);
    }
}

TEST(PrefsStoreCrash, KilledBatchIsSavedWholeOrNotAtAll) {
    test::TempFolder folder;
    std::mt19937 random(20261225);
    int held = 0;

    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long killAfter = std::uniform_int_distribution<long>(1, 60)(random);
        const test::KilledChild run = test::killAfterSteps(
            [&](int reportFd) { writeBatchesForever(folder.path(), reportFd); }, killAfter);
        ASSERT_EQ(run.fault, "");
        const long confirmed = run.confirmed;

        auto store = PrefsStore::open(folder.path());
        const int batch = store->getInt("g0");
        for (int key = 1; key < kGroup; ++key)
            ASSERT_EQ(store->getInt("g" + std::to_string(key)), batch) << "half a batch was saved";
        EXPECT_GE(batch, held + confirmed) << "a confirmed batch was lost";
        held = batch;
    }
}

}  // namespace
}  // namespace hp
