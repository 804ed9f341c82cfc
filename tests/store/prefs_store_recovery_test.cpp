/*
 * Checks what the prefs store does at opening with a file it did not leave in good order. Damaged
 * files must be moved aside under a numbered name and replaced by an empty store, foreign rows and
 * tables must be skipped with a log line, and a locked file must be left untouched. The tests
 * prepare the file through plain SQLite or raw bytes, open the store with its log captured, then
 * open it again to see what really reached the disk. Each connection has to be closed before the
 * next step touches the file, which is why many stores live in inner scopes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/store/prefs_store.h"
#include "store/store_test_support.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

using test::TempFolder;

using test::LoggedStore;

// Runs SQL on a database file with a plain connection (how a foreign or broken file comes about).
void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    // A failed ASSERT marks the test as failed but leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // Closes the connection on return, so no handle is left on the file when the store opens it.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A real store with enough rows to span several pages, closed cleanly.
void writeGoodStore(const std::filesystem::path& folder, int keys) {
    // Destroyed on return, which closes the file before the caller cuts or overwrites it.
    auto store = PrefsStore::open(folder);
    for (int i = 0; i < keys; ++i) store->setInt("key-with-a-longish-name-" + std::to_string(i), i);
}

struct DamageCase {
    std::string name;
    // Called on an empty folder, so a case that needs a sound store to break has to write one
    // first.
    std::function<void(const std::filesystem::path& folder)> damage;
};

// GoogleTest finds this overload by argument type and shows the case name in its output instead of
// the raw bytes of the struct.
void PrintTo(const DamageCase& damageCase, std::ostream* out) {
    *out << damageCase.name;
}

class DamagedPrefsFile : public testing::TestWithParam<DamageCase> {};

const std::vector<DamageCase> kDamageCases = {
    {"GarbageBytes",
     [](const auto& folder) {
         std::string bytes;
         // A fixed formula gives the same bytes in every run. They start 7, 138, so the file lacks
         // the signature text that opens an SQLite database.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 251));
         test::writeBytes(folder / "prefs.sqlite", bytes);
     }},
    {"TextFile", [](const auto& folder) { test::writeBytes(folder / "prefs.sqlite", "LevelsUnlocked=3\n"); }},
    {"TruncatedToHalf",
     [](const auto& folder) {
         writeGoodStore(folder, 400);
         const auto file = folder / "prefs.sqlite";
         // The header at the start survives, so the file still looks like a database, but the
         // pages of its second half are gone.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
     }},
    {"TruncatedInsideTheHeader",
     [](const auto& folder) {
         writeGoodStore(folder, 3);
         // An SQLite header takes 100 bytes, so at 60 even that is incomplete.
         std::filesystem::resize_file(folder / "prefs.sqlite", 60);
     }},
    {"PageOverwrittenWithGarbage",
     [](const auto& folder) {
         writeGoodStore(folder, 400);
         std::string bytes = test::readBytes(folder / "prefs.sqlite");
         // Makes sure the overwritten range lies well inside the file, as indexing past the end of
         // the string would be undefined.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Fills offsets 4104 to 8191: the second 4096-byte block except its first 8 bytes. The
         // file header and the file size stay as they were, so the damage shows only when that
         // block is examined.
         for (std::size_t i = 4096 + 8; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
         test::writeBytes(folder / "prefs.sqlite", bytes);
     }},
    {"WrongTable",
     [](const auto& folder) {
         // A sound SQLite database that has no prefs table, so only its schema gives it away.
         runSql(folder / "prefs.sqlite", "CREATE TABLE scores (name TEXT, points REAL);");
     }},
    {"WrongColumns",
     [](const auto& folder) {
         // Here the table name fits, but the second column is called amount instead of value.
         runSql(folder / "prefs.sqlite", "CREATE TABLE prefs (name TEXT PRIMARY KEY, amount REAL);");
     }},
    {"LeftoverWriteAheadLog",
     [](const auto& folder) { test::writeBytes(folder / "prefs.sqlite-wal", std::string(4128, '\x37')); }},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPrefsFile, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return info.param.name; });

TEST_P(DamagedPrefsFile, IsMovedAsideAndAFreshStoreStarts) {
    TempFolder folder;
    GetParam().damage(folder.path());
    const std::filesystem::path file = folder / "prefs.sqlite";
    // False for LeftoverWriteAheadLog, which writes only the -wal file; there is then no main file
    // to compare later.
    const bool hadMainFile = std::filesystem::exists(file);
    // Read before the store opens, because opening moves the file away.
    const std::string damagedBytes = hadMainFile ? test::readBytes(file) : "";

    {
        LoggedStore opened(folder.path());
        ASSERT_TRUE(opened.store->persistent()) << (opened.log.empty() ? "" : opened.log.back());
        EXPECT_TRUE(opened.store->all().empty())
            << "nothing of the damaged file may leak into the fresh store";
        EXPECT_TRUE(opened.logMentions("damaged"))
            << (opened.log.empty() ? "no log line" : opened.log.back());
        EXPECT_TRUE(opened.logMentions("prefs.sqlite.damaged-1"));
        if (hadMainFile) {
            EXPECT_EQ(test::readBytes(folder / "prefs.sqlite.damaged-1"), damagedBytes) << "kept as it was";
        }
        // Gives the fresh store a value to find again after it is closed at the end of this scope.
        opened.store->setInt("LevelsUnlocked", 2);
    }

    // The second opening must be silent and find just the one new key, which shows that the
    // replacement file is sound and was not moved aside in turn.
    LoggedStore again(folder.path());
    EXPECT_TRUE(again.log.empty()) << again.log.front();
    EXPECT_EQ(again.store->all(), (std::map<std::string, int>{{"LevelsUnlocked", 2}}));
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-2"));
}

// A row or table the game never writes is foreign, not damage: it is skipped with a log line, left in
// the file as it is, and every other key is kept.
struct ForeignCase {
    std::string name;
    std::string sql;
    std::string logged;  // what the log line names
};

void PrintTo(const ForeignCase& foreignCase, std::ostream* out) {
    *out << foreignCase.name;
}

class ForeignRow : public testing::TestWithParam<ForeignCase> {};

// The two integers lie just outside what 32 bits can hold. Cut to 32 bits, 4294967296 would turn
// into 0 and -2147483649 into 2147483647, so the log must name the full number. The last two cases
// leave the rows alone and add a table or an index instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignRow,
    testing::Values(ForeignCase{"TextValue", "INSERT INTO prefs VALUES ('Graphics', 'high');",
                                "\"Graphics\""},
                    ForeignCase{"ValueAbove32Bits", "INSERT INTO prefs VALUES ('NUMBER', 4294967296);",
                                "\"NUMBER\": 4294967296"},
                    ForeignCase{"ValueBelow32Bits", "INSERT INTO prefs VALUES ('NUMBER', -2147483649);",
                                "\"NUMBER\": -2147483649"},
                    ForeignCase{"RealValue", "INSERT INTO prefs VALUES ('RATED', 0.5);", "\"RATED\""},
                    ForeignCase{"NullValue", "INSERT INTO prefs VALUES ('RATED', NULL);", "\"RATED\""},
                    ForeignCase{"BlobKey", "INSERT INTO prefs VALUES (x'00ff', 1);", "blob"},
                    ForeignCase{"ExtraTable", "CREATE TABLE other (x INTEGER); INSERT INTO other VALUES (1);",
                                "table other"},
                    ForeignCase{"ExtraIndex", "CREATE INDEX by_value ON prefs (value);", "index by_value"}),
    [](const auto& info) { return info.param.name; });

TEST_P(ForeignRow, IsSkippedAndEveryOtherKeyKept) {
    TempFolder folder;
    writeGoodStore(folder.path(), 3);
    runSql(folder / "prefs.sqlite", GetParam().sql);
    std::map<std::string, int> good;
    // The same keys and values that writeGoodStore saved: 0, 1 and 2.
    for (int i = 0; i < 3; ++i) good["key-with-a-longish-name-" + std::to_string(i)] = i;

    {
        LoggedStore opened(folder.path());
        EXPECT_TRUE(opened.store->persistent());
        EXPECT_EQ(opened.store->all(), good);
        EXPECT_FALSE(opened.logMentions("damaged")) << opened.log.front();
        // An ASSERT, because the next line calls front(), which needs a log that is not empty.
        ASSERT_EQ(opened.log.size(), 1u) << "one line for the one foreign thing";
        EXPECT_NE(opened.log.front().find(GetParam().logged), std::string::npos) << opened.log.front();
        opened.store->setInt("LevelsUnlocked", 2);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-1"));
    good["LevelsUnlocked"] = 2;
    // Reopening shows that the foreign entry did not stop the new key from being saved beside the
    // old ones.
    EXPECT_EQ(PrefsStore::open(folder.path())->all(), good) << "writes still reach the file";
}

// The game's own write replaces a foreign value under the same key.
TEST(PrefsStoreRecovery, WritingAForeignKeyMakesItAnInteger) {
    TempFolder folder;
    writeGoodStore(folder.path(), 1);
    runSql(folder / "prefs.sqlite", "INSERT INTO prefs VALUES ('Graphics', 'high');");
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // it is opened again below.
    PrefsStore::open(folder.path())->setInt("Graphics", 1);
    LoggedStore again(folder.path());
    // An empty log means that the text value is gone from the file, since it would be reported as
    // foreign otherwise.
    EXPECT_TRUE(again.log.empty()) << again.log.front();
    EXPECT_EQ(again.store->getInt("Graphics"), 1);
}

TEST(PrefsStoreRecovery, EachDamagedFileGetsItsOwnName) {
    TempFolder folder;
    for (int round = 1; round <= 3; ++round) {
        test::writeBytes(folder / "prefs.sqlite", "broken " + std::to_string(round));
        // Closed at the end of each round, before the next round overwrites the fresh file with
        // new broken content.
        LoggedStore opened(folder.path());
        EXPECT_TRUE(opened.store->persistent());
    }
    // Checked after all the rounds, so a later file that replaced an earlier one would show:
    // damaged-1 must still hold "broken 1" once damaged-3 exists.
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(test::readBytes(folder / ("prefs.sqlite.damaged-" + std::to_string(round))),
                  "broken " + std::to_string(round));
    }
}

// A zero-length file is an empty database, not damage.
TEST(PrefsStoreRecovery, EmptyFileIsAFreshStore) {
    TempFolder folder;
    test::writeBytes(folder / "prefs.sqlite", "");
    LoggedStore opened(folder.path());
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_TRUE(opened.log.empty()) << opened.log.front();
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-1"));
}

// A file another program holds locked is not damaged: it is left alone and this run keeps values in memory.
TEST(PrefsStoreRecovery, LockedFileIsLeftAlone) {
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    runSql(
        file,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES ('RATED', 1);");

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder(raw, &sqlite3_close);
    // The open transaction keeps the lock for as long as the holder neither commits nor closes,
    // which spans the store's whole life below.
    ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    {
        LoggedStore opened(folder.path());
        EXPECT_FALSE(opened.store->persistent());
        EXPECT_FALSE(opened.logMentions("damaged"));
        EXPECT_TRUE(opened.logMentions("in memory"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.damaged-1"));
    // The lock has to go before the last check, or the store would fall back to memory again and
    // not find RATED.
    ASSERT_EQ(sqlite3_exec(holder.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    holder.reset();
    // The original row is still readable, so the run in memory did not change it.
    EXPECT_EQ(PrefsStore::open(folder.path())->getInt("RATED"), 1);
}

}  // namespace
}  // namespace hp
