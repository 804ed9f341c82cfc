// The store inside the running game: one save per frame, the trouble notice on the toast, and the
// store's lines on the headless runner's standard error.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "platform/host/services_system.h"
#include "platform/store/prefs_store.h"
#include "store/store_test_support.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

using Saved = std::map<std::string, int>;

// What another program reading the file now finds saved.
using test::savedValues;

// Another program's connection holding the store's lock until it goes.
class LockHolder {
  public:
    // The begin statement picks the lock: "BEGIN IMMEDIATE" keeps other writers out but lets them
    // read, while "BEGIN EXCLUSIVE" also shuts out readers in SQLite's default journal mode.
    LockHolder(const std::filesystem::path& file, const char* begin) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        // sqlite3_open can hand back a connection even when it fails, and that one needs closing
        // too, so db_ takes it whatever the result.
        db_.reset(raw);
        EXPECT_EQ(sqlite3_exec(db_.get(), begin, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(raw);
    }
    // The destructor body runs before db_ is destroyed, so the transaction ends while the
    // connection is still open.
    ~LockHolder() { sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

  private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, &sqlite3_close};
};

// Whole texts are compared, so a longer toast that merely contains the text does not count.
int toastsSaying(test::GameFixture& f, std::string_view text) {
    int count = 0;
    for (const auto& toast : f.game().services().app().toasts().history())
        count += toast.text == text ? 1 : 0;
    return count;
}

TEST(SavedProgressHost, WritesOfAFrameAreSavedTogetherAtItsEnd) {
    test::GameFixture f;
    f.loadSceneText(R"({"objects": [{"name": "Empty"}]})");
    PrefsStore& prefs = f.game().services().prefs();
    const auto file = f.dataDir() / "prefs.sqlite";
    prefs.setInt("LevelsUnlocked", 2);
    prefs.setInt("Level1Stars", 3);
    EXPECT_EQ(prefs.getInt("LevelsUnlocked"), 2) << "read at once";
    // The store answers from its pending writes at once, while a second connection to the file
    // sees nothing until the frame has ended.
    EXPECT_EQ(savedValues(file), Saved{});
    f.frames(1);
    prefs.waitForSaving();  // the frame's save runs on the store's worker thread
    EXPECT_FALSE(prefs.hasUnsavedWrites());
    EXPECT_EQ(savedValues(file), (Saved{{"LevelsUnlocked", 2}, {"Level1Stars", 3}}));
}

TEST(SavedProgressHost, TroubleIsToldOnceOnTheToastAndInTheLog) {
    test::GameFixture f;
    f.loadSceneText(R"({"objects": [{"name": "Empty"}]})");
    PrefsStore& prefs = f.game().services().prefs();
    const auto file = f.dataDir() / "prefs.sqlite";
    const std::string notice(PrefsStore::kTroubleNotice);
    // The second spell writes a different value, so finding 2 in the file proves that its own
    // write arrived and not the first spell's.
    for (int spell = 0; spell < 2; ++spell) {
        {
            LockHolder holder(file, "BEGIN IMMEDIATE");
            prefs.setInt("RATED", spell + 1);
            // At 1/60 s a frame this is two seconds under the lock, time for repeated trouble that
            // must still give a single log line per spell.
            f.frames(120);
            prefs.waitForSaving();
            f.frames(1);  // a notice taken by the wait reaches the toast at this frame's end
            // The value set during the trouble stays readable from memory and stays marked as
            // unsaved, so it is not lost while the file is locked.
            EXPECT_EQ(prefs.getInt("RATED"), spell + 1);
            EXPECT_TRUE(prefs.hasUnsavedWrites());
        }
        // The holder is gone by now and nothing new is written: running frames alone must bring
        // the save about. It need not succeed on the first one, hence up to 60 tries.
        for (int frame = 0; frame < 60 && prefs.hasUnsavedWrites(); ++frame) {
            f.frames(1);
            prefs.waitForSaving();
        }
        EXPECT_FALSE(prefs.hasUnsavedWrites());
        EXPECT_EQ(savedValues(file), (Saved{{"RATED", spell + 1}}));
    }
    // Two spells give one toast but two log lines: the player is told once per run of the game,
    // the log once per spell.
    EXPECT_EQ(toastsSaying(f, notice), 1);
    int troubleLines = 0;
    for (const std::string& line : f.engine().log().lines())
        troubleLines += line.find("cannot be saved for now") != std::string::npos ? 1 : 0;
    EXPECT_EQ(troubleLines, 2) << "once for each spell of trouble";
}

TEST(SavedProgressHost, HeadlessRunnerPutsStoreLinesOnStandardError) {
    test::TempFolder data;
    // The text lacks the header of an SQLite file, so the store cannot open it. It must set the
    // file aside under a new name and let the game run to a normal exit.
    test::writeBytes(data / "prefs.sqlite", "not a database at all, only text");
    int code = -1;
    std::string output;
    nlohmann::json report = test::runHallpass(
        {"--headless", "--frames", "3", "--data-dir", data.path().string()}, &code, &output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("prefs store: "), std::string::npos) << output;
    EXPECT_NE(output.find("moved it to prefs.sqlite.damaged-1"), std::string::npos) << output;
}

TEST(SavedProgressHost, HeadlessRunnerReadsALockedStoreAndSaysSoOnce) {
    test::TempFolder data;
    const auto file = data / "prefs.sqlite";
    {
        // The file is prepared through a connection of its own, closed before the lock is taken,
        // so that LockHolder meets no competing connection.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        sqlite3_exec(raw,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES "
                     "('LevelsUnlocked', 4);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    // This lock refuses ordinary reads as well as writes, yet the saved 4 must still reach the
    // report.
    LockHolder holder(file, "BEGIN EXCLUSIVE");
    int code = -1;
    std::string output;
    nlohmann::json report = test::runHallpass(
        {"--headless", "--frames", "3", "--data-dir", data.path().string()}, &code, &output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("cannot be saved for now"), std::string::npos) << output;
    // Stops the test here if the runner gave no report, since the lookups below need an object.
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(report["prefs"].value("LevelsUnlocked", 0), 4) << "the locked file is still read";
    int troubleLines = 0;
    for (const auto& line : report["log"])
        troubleLines += line.get<std::string>().find("cannot be saved") != std::string::npos;
    EXPECT_EQ(troubleLines, 1) << report["log"].dump();
}

}  // namespace
}  // namespace hp
