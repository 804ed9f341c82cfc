// Trouble around an intact store (full disk, read-only file or folder, failing reads, a lock held by
// another program) is not damage: the store reads what it can, keeps new values in memory, says so
// once, and saves them once the trouble is gone. Each kind runs through injected faults everywhere,
// and for real on a small tmpfs or a read-only mount where this machine lets the test make one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/store/prefs_store.h"
#include "store/fault_vfs.h"
#include "store/private_mounts.h"
#include "store/store_test_support.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

using test::LoggedStore;
using test::someProgress;
using test::TempFolder;

std::map<std::string, int> progressAnd(const std::string& key, int value) {
    std::map<std::string, int> values = someProgress();
    values[key] = value;
    return values;
}

// What every kind of trouble must look like while it lasts, given whether the file could be read.
void expectTroubleKeepsEverything(LoggedStore& opened, const std::filesystem::path& folder, bool readable) {
    EXPECT_FALSE(opened.store->persistent());
    EXPECT_TRUE(opened.store->filePath().empty());
    if (readable) {
        EXPECT_EQ(opened.store->all(), someProgress()) << "the intact file is read";
    }
    EXPECT_FALSE(opened.logMentions("damaged")) << opened.lastLine();
    EXPECT_TRUE(opened.logMentions("in memory")) << opened.lastLine();
    EXPECT_EQ(opened.linesMentioning("cannot be saved"), 1) << "said once in the log";
    EXPECT_EQ(opened.store->takeNotice(), std::string(PrefsStore::kTroubleNotice));
    EXPECT_FALSE(opened.store->takeNotice()) << "said once on screen";
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-1")) << "nothing is moved aside";

    opened.store->setInt("Level3Stars", 1);
    EXPECT_EQ(opened.store->getInt("Level3Stars"), 1) << "the new value holds for this run";
    EXPECT_TRUE(opened.store->hasUnsavedWrites());
    EXPECT_FALSE(opened.store->flush());
    EXPECT_EQ(opened.linesMentioning("cannot be saved"), 1) << "a retry that fails again says nothing new";
}

// Once the trouble is gone the next save writes the new value beside everything the file held.
void expectSavedOnceTroubleEnds(LoggedStore& opened, const std::filesystem::path& folder) {
    EXPECT_TRUE(opened.store->flush()) << opened.lastLine();
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_FALSE(opened.store->hasUnsavedWrites());
    EXPECT_EQ(opened.store->all(), progressAnd("Level3Stars", 1));
    opened.store.reset();
    LoggedStore again(folder);
    EXPECT_TRUE(again.log.empty()) << again.lastLine();
    EXPECT_EQ(again.store->all(), progressAnd("Level3Stars", 1));
}

struct InjectedTrouble {
    std::string name;
    test::InjectedFaults faults;
    bool readable;  // the store can still read the file while the trouble lasts
};

void PrintTo(const InjectedTrouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

class InjectedTroubleAtOpen : public testing::TestWithParam<InjectedTrouble> {};

INSTANTIATE_TEST_SUITE_P(Cases, InjectedTroubleAtOpen,
                         testing::Values(InjectedTrouble{"FullDisk", {.fullDisk = true}, true},
                                         InjectedTrouble{"ReadOnly", {.readOnly = true}, true},
                                         InjectedTrouble{"ReadError", {.readError = true}, false}),
                         [](const auto& info) { return info.param.name; });

TEST_P(InjectedTroubleAtOpen, KeepsTheFileAndSavesWhenItCan) {
    TempFolder folder;
    test::writeProgress(folder.path());
    const std::string bytes = test::readBytes(folder / "prefs.sqlite");
    test::FaultVfs faultLayer;
    faultLayer.faults = GetParam().faults;

    LoggedStore opened(folder.path());
    expectTroubleKeepsEverything(opened, folder.path(), GetParam().readable);
    EXPECT_GT(faultLayer.injected, 0);
    EXPECT_EQ(test::readBytes(folder / "prefs.sqlite"), bytes) << "the file is left as it was";

    faultLayer.faults = {};
    expectSavedOnceTroubleEnds(opened, folder.path());
}

// A store that was fine at start and meets a full disk later keeps the value and saves it afterwards.
TEST(PrefsStoreTrouble, DiskFillingUpDuringTheRun) {
    TempFolder folder;
    test::writeProgress(folder.path());
    test::FaultVfs faultLayer;
    LoggedStore opened(folder.path());
    ASSERT_TRUE(opened.store->persistent());
    EXPECT_EQ(opened.store->takeNotice(), std::nullopt) << "no trouble, no notice";

    faultLayer.faults.fullDisk = true;
    opened.store->setInt("Level3Stars", 1);
    EXPECT_EQ(opened.store->getInt("Level3Stars"), 1);
    EXPECT_TRUE(opened.store->hasUnsavedWrites());
    EXPECT_FALSE(opened.store->persistent());
    EXPECT_TRUE(opened.logMentions("disk full")) << opened.lastLine();
    EXPECT_EQ(opened.store->takeNotice(), std::string(PrefsStore::kTroubleNotice));
    EXPECT_EQ(test::savedValues(folder / "prefs.sqlite"), someProgress()) << "nothing half-written";

    faultLayer.faults = {};
    expectSavedOnceTroubleEnds(opened, folder.path());
}

// The notice is for the player once per run, however often the trouble comes back; the log says when
// saving works again.
TEST(PrefsStoreTrouble, NoticeOncePerRunLogOncePerSpell) {
    TempFolder folder;
    test::FaultVfs faultLayer;
    LoggedStore opened(folder.path());
    for (int spell = 0; spell < 3; ++spell) {
        faultLayer.faults.fullDisk = true;
        opened.store->setInt("NUMBER", spell);
        opened.store->setInt("NUMBER", spell + 10);
        faultLayer.faults.fullDisk = false;
        EXPECT_TRUE(opened.store->flush());
    }
    EXPECT_EQ(opened.store->takeNotice(), std::string(PrefsStore::kTroubleNotice));
    EXPECT_EQ(opened.store->takeNotice(), std::nullopt);
    EXPECT_EQ(opened.linesMentioning("cannot be saved"), 3);
    EXPECT_EQ(opened.linesMentioning("saved again"), 3);
    EXPECT_EQ(test::savedValues(folder / "prefs.sqlite"), (std::map<std::string, int>{{"NUMBER", 12}}));
}

// In the game the host ends each frame; while trouble lasts the retries back off instead of running
// every frame, and the value is saved at the first frame end after the trouble is gone.
TEST(PrefsStoreTrouble, FrameEndRetriesBackOffAndSaveLater) {
    TempFolder folder;
    test::FaultVfs faultLayer;
    LoggedStore opened(folder.path());
    opened.store->saveAtFrameEnd(true);
    faultLayer.faults.fullDisk = true;
    opened.store->setInt("RATED", 1);

    int framesWithAnAttempt = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const int before = faultLayer.injected;
        opened.store->frameEnded();
        opened.store->waitForSaving();
        framesWithAnAttempt += faultLayer.injected > before ? 1 : 0;
    }
    EXPECT_GE(framesWithAnAttempt, 10) << "it keeps trying";
    EXPECT_LE(framesWithAnAttempt, 30) << "but not every frame";
    EXPECT_TRUE(opened.store->hasUnsavedWrites());

    faultLayer.faults = {};
    for (int frame = 0; frame < 40 && opened.store->hasUnsavedWrites(); ++frame) {
        opened.store->frameEnded();
        opened.store->waitForSaving();
    }
    EXPECT_FALSE(opened.store->hasUnsavedWrites());
    EXPECT_EQ(test::savedValues(folder / "prefs.sqlite"), (std::map<std::string, int>{{"RATED", 1}}));
}

// Another program holding the write lock: writes return at once unsaved (no long wait inside a frame)
// and are saved at a frame end after the lock is let go.
TEST(PrefsStoreTrouble, LockedStoreDefersWritesUntilTheLockGoes) {
    TempFolder folder;
    test::writeProgress(folder.path());
    LoggedStore opened(folder.path());
    opened.store->saveAtFrameEnd(true);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder(raw, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    opened.store->setInt("Level3Stars", 1);
    opened.store->frameEnded();
    opened.store->waitForSaving();
    EXPECT_TRUE(opened.store->hasUnsavedWrites());
    EXPECT_EQ(opened.store->getInt("Level3Stars"), 1);
    EXPECT_TRUE(opened.logMentions("locked")) << opened.lastLine();
    EXPECT_FALSE(opened.logMentions("damaged"));
    for (int frame = 0; frame < 100; ++frame) {
        opened.store->frameEnded();
        opened.store->waitForSaving();
    }
    EXPECT_TRUE(opened.store->hasUnsavedWrites());

    ASSERT_EQ(sqlite3_exec(holder.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    holder.reset();
    for (int frame = 0; frame < 40 && opened.store->hasUnsavedWrites(); ++frame) {
        opened.store->frameEnded();
        opened.store->waitForSaving();
    }
    EXPECT_FALSE(opened.store->hasUnsavedWrites());
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_EQ(test::savedValues(folder / "prefs.sqlite"), progressAnd("Level3Stars", 1));
}

// ---- the real thing, where this machine allows it --------------------------------------------------

// Fills the file system holding `folder` with one file; false if it never reported a full disk.
bool fillUp(const std::filesystem::path& filler) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string chunk(4096, 'x');
    bool full = false;
    for (int i = 0; i < 1 << 20 && !full; ++i)
        full = ::write(fd, chunk.data(), chunk.size()) < 0 && errno == ENOSPC;
    // Single bytes into what is left of the last block.
    while (full && ::write(fd, chunk.data(), 1) == 1) {
    }
    ::close(fd);
    return full;
}

TEST(PrefsStoreTrouble, FullTmpfsKeepsProgress) {
    TempFolder outer;
    const std::filesystem::path folder = outer / "data";
    std::filesystem::create_directory(folder);
    test::PrivateMount disk;
    if (std::string reason = disk.tmpfs(folder, 256 * 1024); !reason.empty())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << reason << ")";

    test::writeProgress(folder);
    ASSERT_TRUE(fillUp(folder / "filler"));
    {
        LoggedStore opened(folder);
        expectTroubleKeepsEverything(opened, folder, true);
        std::filesystem::remove(folder / "filler");
        expectSavedOnceTroubleEnds(opened, folder);
    }

    // And filling up while the game runs.
    LoggedStore opened(folder);
    ASSERT_TRUE(opened.store->persistent()) << opened.lastLine();
    ASSERT_TRUE(fillUp(folder / "filler"));
    opened.store->setInt("Level4Stars", 2);
    EXPECT_TRUE(opened.store->hasUnsavedWrites());
    EXPECT_EQ(opened.store->getInt("Level4Stars"), 2);
    std::filesystem::remove(folder / "filler");
    EXPECT_TRUE(opened.store->flush()) << opened.lastLine();
    opened.store.reset();
    EXPECT_EQ(PrefsStore::open(folder)->getInt("Level4Stars"), 2);
}

// Root writes through file permissions, so as root the file or folder is made read-only by a
// read-only bind mount; anyone else gets plain permissions.
std::string makeReadOnly(test::PrivateMount& mount, const std::filesystem::path& target) {
    if (geteuid() == 0) return mount.readOnly(target);
    const bool folder = std::filesystem::is_directory(target);
    if (chmod(target.c_str(), folder ? 0555 : 0444) != 0) return "chmod failed";
    return {};
}

void makeWritable(test::PrivateMount& mount, const std::filesystem::path& target) {
    mount.release();
    if (geteuid() != 0) chmod(target.c_str(), std::filesystem::is_directory(target) ? 0755 : 0644);
}

struct ReadOnlyCase {
    std::string name;
    bool wholeFolder;
};

void PrintTo(const ReadOnlyCase& readOnlyCase, std::ostream* out) {
    *out << readOnlyCase.name;
}

class ReadOnlyStore : public testing::TestWithParam<ReadOnlyCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyStore,
                         testing::Values(ReadOnlyCase{"FileInAWritableFolder", false},
                                         ReadOnlyCase{"WholeFolder", true}),
                         [](const auto& info) { return info.param.name; });

TEST_P(ReadOnlyStore, IsReadAndNotMovedAside) {
    TempFolder outer;
    const std::filesystem::path folder = outer / "data";
    test::writeProgress(folder);
    const std::filesystem::path file = folder / "prefs.sqlite";
    const std::string bytes = test::readBytes(file);
    const std::filesystem::path target = GetParam().wholeFolder ? folder : file;

    test::PrivateMount mount;
    if (std::string reason = makeReadOnly(mount, target); !reason.empty())
        GTEST_SKIP() << "cannot make " << target << " read-only here (" << reason << ")";
    LoggedStore opened(folder);
    expectTroubleKeepsEverything(opened, folder, true);
    EXPECT_TRUE(opened.logMentions("read-only")) << opened.lastLine();
    EXPECT_EQ(test::readBytes(file), bytes);

    makeWritable(mount, target);
    expectSavedOnceTroubleEnds(opened, folder);
}

}  // namespace
}  // namespace hp
