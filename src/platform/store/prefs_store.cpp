#include "platform/store/prefs_store.h"

#include <system_error>
#include <utility>

#include "platform/store/prefs_file.h"

namespace hp {

// The open file behind the store; absent when values live in memory only.
struct PrefsStore::Backend {
    std::optional<store_detail::PrefsFile> file;
    std::filesystem::path path;  // empty without a file
};

namespace {

void say(const StoreLogSink& log, std::string line) {
    if (log) log("prefs store: " + std::move(line));
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& dataFolder, StoreLogSink log) {
    const std::filesystem::path path = dataFolder / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);

    auto backend = std::make_unique<Backend>();
    for (int attempt = 0; attempt < 2; ++attempt) {
        store_detail::OpenOutcome outcome = store_detail::openPrefsFile(path);
        if (outcome.file) {
            std::map<std::string, int, std::less<>> values = std::move(outcome.file->values);
            outcome.file->values.clear();
            backend->path = path;
            backend->file = std::move(outcome.file);
            return std::unique_ptr<PrefsStore>(
                new PrefsStore(std::move(backend), std::move(values), std::move(log)));
        }
        if (outcome.problem != store_detail::OpenProblem::Damaged || attempt > 0) {
            say(log, path.string() + " cannot be used (" + outcome.reason + ")");
            break;
        }
        std::string moveError;
        const auto aside = store_detail::moveAside(path, moveError);
        if (!aside) {
            say(log, path.string() + " is damaged (" + outcome.reason + ") and cannot be moved aside (" +
                         moveError + ")");
            break;
        }
        say(log, path.string() + " is damaged (" + outcome.reason + "); moved it to " +
                     aside->filename().string() + " and started a fresh store");
    }
    say(log, "keeping values in memory for this run only; nothing will be saved");
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(backend), {}, std::move(log)));
}

PrefsStore::PrefsStore(std::unique_ptr<Backend> backend, std::map<std::string, int, std::less<>> values,
                       StoreLogSink log)
    : backend_(std::move(backend)), values_(std::move(values)), log_(std::move(log)) {}

PrefsStore::~PrefsStore() = default;

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool PrefsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::setInt(std::string_view key, int value) {
    // The value holds for later reads in this run even if saving it fails.
    if (const auto found = values_.find(key); found != values_.end()) {
        found->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (!backend_->file) return;

    sqlite3_stmt* upsert = backend_->file->upsert.get();
    static constexpr char kEmpty[] = "";
    sqlite3_bind_text(upsert, 1, key.empty() ? kEmpty : key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
        say(log_, "could not save \"" + std::string(key) + "\" = " + std::to_string(value) + " (" +
                      sqlite3_errmsg(backend_->file->db.get()) + "); it holds for this run only");
    }
}

std::map<std::string, int> PrefsStore::all() const {
    return {values_.begin(), values_.end()};
}

const std::filesystem::path& PrefsStore::filePath() const {
    return backend_->path;
}

bool PrefsStore::persistent() const {
    return backend_->file.has_value();
}

}  // namespace hp
