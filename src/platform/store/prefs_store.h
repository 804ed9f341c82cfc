#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hp {

// Receives diagnostic lines; the engine passes its developer log.
using StoreLogSink = std::function<void(std::string)>;

// The game's saved progress and settings: 32-bit integers by string key, kept in an SQLite file
// ("prefs.sqlite") in the data folder. Every write is committed before setInt returns.
//
// Opening never fails: a file that is not a database, fails its integrity check or has a foreign
// layout is moved aside (prefs.sqlite.damaged-<n>, with its -wal/-shm companions) and a fresh
// store starts. If even a fresh file cannot be made, values are kept in memory for this run only.
// Every such event is reported to the log sink.
class PrefsStore {
  public:
    static constexpr std::string_view kFileName = "prefs.sqlite";

    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& dataFolder, StoreLogSink log = {});

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    std::map<std::string, int> all() const;

    // Where the values live; empty when the store fell back to memory.
    const std::filesystem::path& filePath() const;
    bool persistent() const;

    struct Backend;

  private:
    PrefsStore(std::unique_ptr<Backend> backend, std::map<std::string, int, std::less<>> values,
               StoreLogSink log);

    std::unique_ptr<Backend> backend_;
    std::map<std::string, int, std::less<>> values_;
    StoreLogSink log_;
};

}  // namespace hp
