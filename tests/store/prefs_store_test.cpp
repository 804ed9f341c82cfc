/*
 * Runs PrefsStore against SQLite files in throwaway folders, writing values and reading them back
 * through the same store, a reopened one, or a plain SQLite connection. Tests that reopen keep the
 * first store in an inner block, so it is destroyed before the second one opens the file. The
 * TempFolder is declared ahead of the store in each test, so the folder outlives the connection
 * and is removed last.
 */
#include "platform/store/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace hp {
namespace {

using test::TempFolder;

// The callback holds the raw pointer, so a vector passed as `log` must be declared before the
// store and outlive it. With a null `log` the lines are dropped.
std::unique_ptr<PrefsStore> openIn(const TempFolder& folder, std::vector<std::string>* log = nullptr) {
    return PrefsStore::open(folder.path(), [log](std::string line) {
        if (log != nullptr) log->push_back(std::move(line));
    });
}

TEST(PrefsStore, AbsentKeysReadAsTheirDefault) {
    TempFolder folder;
    auto store = openIn(folder);
    EXPECT_EQ(store->getInt("LevelsUnlocked"), 0);
    EXPECT_EQ(store->getInt("LevelsUnlocked", 1), 1);
    EXPECT_EQ(store->getInt("Graphics", -7), -7);
    // The three reads above passed defaults for missing keys; none of them may have created an
    // entry.
    EXPECT_FALSE(store->hasKey("LevelsUnlocked"));
    EXPECT_TRUE(store->all().empty());

    store->setInt("LevelsUnlocked", 0);
    EXPECT_TRUE(store->hasKey("LevelsUnlocked"));
    EXPECT_EQ(store->getInt("LevelsUnlocked", 1), 0) << "a stored 0 is a value, not an absence";
}

TEST(PrefsStore, WritesAreVisibleAtOnceInTheSameRun) {
    TempFolder folder;
    auto store = openIn(folder);
    store->setInt("NUMBER", 1);
    // Counts up from the value just written: 1 + 1 gives 2, whereas a read that missed the first
    // write would give 0 + 1.
    store->setInt("NUMBER", store->getInt("NUMBER") + 1);
    EXPECT_EQ(store->getInt("NUMBER"), 2);
}

TEST(PrefsStore, ValuesSurviveReopen) {
    TempFolder folder;
    // Covers both ends of the int range, a stored 0, a negative value, an empty key, and keys with
    // non-ASCII letters or a space.
    const std::map<std::string, int> written = {
        {"LevelsUnlocked", 4}, {"Level3Stars", 3}, {"Graphics", 0},     {"min", INT_MIN},
        {"max", INT_MAX},      {"", 12},           {"clé ünïcode", -1}, {"with space", 99},
    };
    {
        std::vector<std::string> log;
        auto store = openIn(folder, &log);
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->filePath(), folder / "prefs.sqlite");
        for (const auto& [key, value] : written) store->setInt(key, value);
        store->setInt("Level3Stars", 2);  // overwrite keeps only the latest
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
    }
    auto reopened = openIn(folder);
    std::map<std::string, int> expected = written;
    expected["Level3Stars"] = 2;
    EXPECT_EQ(reopened->all(), expected);
    EXPECT_EQ(reopened->getInt("min"), INT_MIN);
    EXPECT_EQ(reopened->getInt("max"), INT_MAX);
}

TEST(PrefsStore, CreatesAMissingDataFolder) {
    TempFolder folder;
    // Neither "a" nor "a/b" exists yet, so opening has to make the parents too.
    const auto nested = folder / "a/b/data";
    {
        auto store = PrefsStore::open(nested);
        store->setInt("RATED", 1);
    }
    EXPECT_TRUE(std::filesystem::exists(nested / "prefs.sqlite"));
    EXPECT_EQ(PrefsStore::open(nested)->getInt("RATED"), 1);
}

// Another connection sees every write while the store is still open: nothing waits for a save.
TEST(PrefsStore, EveryWriteIsCommittedBeforeSetIntReturns) {
    TempFolder folder;
    auto store = openIn(folder);
    store->setInt("currentLvl", 7);

    sqlite3* raw = nullptr;
    // Opened read-only, so this connection can neither create the file nor supply the row it looks
    // for.
    ASSERT_EQ(sqlite3_open_v2((folder / "prefs.sqlite").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> reader(raw, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader.get(), "SELECT value FROM prefs WHERE key = 'currentLvl'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 7);
    // Statements are finalized before the reader goes, because sqlite3_close refuses to close a
    // connection that still has one.
    sqlite3_finalize(statement);

    // WAL mode is recorded in the database file, so a second connection reports what the store
    // set. It also lets this reader work while the store stays open.
    ASSERT_EQ(sqlite3_prepare_v2(reader.get(), "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
}

// Keys are data, never SQL: quotes and statement text are stored as they are.
TEST(PrefsStore, KeysWithSqlTextAreStoredVerbatim) {
    TempFolder folder;
    // A quote that would end a literal, a whole injected statement, a parameter marker and LIKE
    // wildcards.
    const std::vector<std::string> keys = {"it's", "\"quoted\"", "x'); DROP TABLE prefs; --", "?1", "%_"};
    {
        auto store = openIn(folder);
        // Values start at 1 because a missing key reads as 0: "it's" gets 1 and "%_" gets 5, so a
        // lost or mixed-up key shows.
        for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 1);
    }
    auto reopened = openIn(folder);
    // The size check catches extra or merged keys, which the lookups below could not tell apart
    // from a good result.
    ASSERT_EQ(reopened->all().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened->getInt(keys[i]), static_cast<int>(i) + 1);
}

TEST(PrefsStore, FallsBackToMemoryWhenTheFolderCannotBeMade) {
    TempFolder folder;
    // A regular file standing where a parent folder is needed makes folder creation fail for root
    // as well, which permissions would not.
    test::writeBytes(folder / "plain-file", "not a folder");
    std::vector<std::string> log;
    auto store =
        PrefsStore::open(folder / "plain-file" / "data", [&](std::string line) { log.push_back(line); });
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->filePath().empty());
    store->setInt("Graphics", 0);
    // The default of 1 differs from the stored 0, so a dropped write would show.
    EXPECT_EQ(store->getInt("Graphics", 1), 0) << "the value holds for this run";
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("in memory"), std::string::npos) << log.back();
    EXPECT_EQ(test::readBytes(folder / "plain-file"), "not a folder");
}

}  // namespace
}  // namespace hp
