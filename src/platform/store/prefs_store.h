#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

// Receives diagnostic lines; the engine passes its developer log.
using StoreLogSink = std::function<void(std::string)>;

// The game's saved progress and settings: 32-bit integers by string key, kept in an SQLite file
// ("prefs.sqlite") in the data folder. Reads see every write at once; writes are saved in
// transactions, all of a transaction or none of it:
// - on its own, each setInt is saved before it returns;
// - writes made while a Batch is alive are saved together when the last Batch ends;
// - in the running game the host calls saveAtFrameEnd(true), and the writes of one frame are saved
//   together, so a level completion is saved whole or not at all. frameEnded() hands them to a
//   worker thread, so the full sync of the save never holds up a frame.
//
// Opening never fails. A damaged file (not a database, failed integrity check, no prefs table) is
// moved aside (prefs.sqlite.damaged-<n>, with its -wal/-shm companions) and a fresh store starts.
// Trouble around an intact file (disk full, read-only file or folder, locked by another program, I/O
// errors) is not damage: the store reads what it can, keeps new values in memory, says so once in the
// log and once in notice(), and saves them when it can (retried at later frame ends). A foreign row
// (a text value, a value outside 32 bits) or a foreign table is skipped with a log line; every other
// key is kept. No save waits more than a few milliseconds for another program's lock.
class PrefsStore {
  public:
    static constexpr std::string_view kFileName = "prefs.sqlite";
    // What the player is told, once per run, when progress cannot be saved for now.
    static constexpr std::string_view kTroubleNotice =
        "Progress cannot be saved right now. It will be saved when it can.";

    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& dataFolder, StoreLogSink log = {});

    // Unsaved writes get one last try.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    std::map<std::string, int> all() const;

    // While one is alive, writes wait and are then saved in one transaction.
    class [[nodiscard]] Batch {
      public:
        explicit Batch(PrefsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefsStore& store_;
    };
    Batch batch() { return Batch(*this); }

    // The host's frame: with `atFrameEnd`, writes wait for frameEnded(), which starts saving them in
    // one transaction on a worker thread (and retries unsaved ones, backing off while the trouble
    // lasts). The outcome is taken at a later frame end, or at once by waitForSaving().
    void saveAtFrameEnd(bool atFrameEnd);
    void frameEnded();
    void waitForSaving();
    // Waits for a save in progress, then tries to save every unsaved write now (on the calling thread);
    // true when nothing is left unsaved.
    bool flush();
    bool hasUnsavedWrites() const;

    // The player-facing notice, handed out once per run when trouble first keeps values from being saved.
    std::optional<std::string> takeNotice();

    // Where the values are being saved; empty while they cannot be (values live in memory).
    const std::filesystem::path& filePath() const;
    bool persistent() const;

    struct Backend;

  private:
    explicit PrefsStore(std::unique_ptr<Backend> backend);
    void saveIfNotHeld();

    std::unique_ptr<Backend> backend_;
};

}  // namespace hp
