// The prefs store: values in memory, unsaved writes, and the saving that copes with trouble.
#include "platform/store/prefs_store.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/store/background_commit.h"
#include "platform/store/prefs_file.h"

namespace hp {
namespace {

// How long one attempt waits for another program's lock. Opening happens before the first frame and
// may wait a little; a save inside a frame does not wait at all (a sleeping wait overshoots by many
// milliseconds on a busy machine) and tries again at a later frame end.
constexpr int kOpenBusyMilliseconds = 50;
constexpr int kFrameBusyMilliseconds = 0;
constexpr int kClosingBusyMilliseconds = 100;
constexpr int kLongestBackoffFrames = 32;

}  // namespace

struct PrefsStore::Backend {
    std::filesystem::path path;
    StoreLogSink log;
    std::optional<store_detail::PrefsFile> file;  // open for writing
    store_detail::Values values;                  // what reads see
    store_detail::Values unsaved;                 // writes not yet saved nor being saved
    store_detail::Values inFlight;                // writes the background commit is saving
    store_detail::BackgroundCommit background;    // goes before `file`, which it may be using
    int batchDepth = 0;
    bool atFrameEnd = false;
    bool troubled = false;  // the last open or save failed for trouble around the file
    bool noticeDue = false;
    bool noticeGiven = false;
    bool toldStuck = false;  // a damaged file that cannot be moved aside is reported once
    int backoffFrames = 0;
    int framesToWait = 0;

    void say(const std::string& line) const {
        if (log) log("prefs store: " + line);
    }

    void sayNotes(const std::vector<std::string>& notes) const {
        for (const std::string& note : notes) say(path.string() + ": " + note);
    }

    void enterTrouble(const std::string& reason, const std::string& readNote) {
        if (!troubled) {
            say(path.string() + " cannot be saved for now (" + reason + ")" + readNote +
                "; keeping new values in memory and saving them when it can");
            if (!noticeGiven) noticeDue = true;
        }
        troubled = true;
    }

    void leaveTrouble() {
        if (!troubled) return;
        troubled = false;
        say("saved again to " + path.string());
    }

    // Takes an opened file: values it holds that this run has not seen are added.
    void adopt(store_detail::OpenOutcome& outcome) {
        sayNotes(outcome.notes);
        for (auto& [key, value] : outcome.values) values.emplace(key, value);
        file = std::move(outcome.file);
    }

    // Opens the file for writing; a damaged one is moved aside first. False on trouble.
    bool openForWriting(int busyMilliseconds) {
        store_detail::OpenOutcome outcome = store_detail::openPrefsFile(path, busyMilliseconds);
        if (outcome.problem == store_detail::OpenProblem::Damaged) {
            if (!setAside(outcome.reason)) {
                enterTrouble("it is damaged and cannot be moved aside", "");
                return false;
            }
            outcome = store_detail::openPrefsFile(path, busyMilliseconds);
            // Everything known so far goes into the fresh file.
            if (outcome.problem == store_detail::OpenProblem::None) unsaved = values;
        }
        if (outcome.problem != store_detail::OpenProblem::None) {
            enterTrouble(outcome.reason, "");
            return false;
        }
        adopt(outcome);
        return true;
    }

    bool setAside(const std::string& reason) {
        std::string moveError;
        const auto aside = store_detail::moveAside(path, moveError);
        if (!aside) {
            if (toldStuck) return false;
            toldStuck = true;
            say(path.string() + " is damaged (" + reason + ") and cannot be moved aside (" + moveError + ")");
            return false;
        }
        say(path.string() + " is damaged (" + reason + "); moved it to " + aside->filename().string() +
            " and started a fresh store");
        return true;
    }

    void commitFailed(const store_detail::SqliteStatus& status) {
        const int primary = status.code & 0xff;
        // A lock or a full disk passes with the connection as it is; anything else gets a fresh open
        // (and its checks) at the next try.
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL) file.reset();
        enterTrouble(status.kind() + ": " + status.message, "");
    }

    void backOff() {
        backoffFrames = std::clamp(backoffFrames * 2, 1, kLongestBackoffFrames);
        framesToWait = backoffFrames;
    }

    // Takes the outcome of the background commit once it has finished (waiting for it with `wait`).
    // Writes it could not save go back among the unsaved ones, under any newer value of their key.
    void takeBackground(bool wait) {
        const std::optional<store_detail::SqliteStatus> outcome = background.take(wait);
        if (!outcome) return;
        if (outcome->ok()) {
            inFlight.clear();
            backoffFrames = 0;
            leaveTrouble();
            return;
        }
        for (auto& [key, value] : inFlight) unsaved.emplace(key, value);
        inFlight.clear();
        commitFailed(*outcome);
        backOff();
    }

    // Saves every unsaved write in one transaction, on this thread. False while trouble keeps them
    // unsaved.
    bool save(int busyMilliseconds) {
        takeBackground(true);
        if (unsaved.empty()) return true;
        if (!file && !openForWriting(busyMilliseconds)) return false;
        if (unsaved.empty()) return true;
        sqlite3_busy_timeout(file->db.get(), busyMilliseconds);
        const store_detail::SqliteStatus status = store_detail::commitWrites(*file, unsaved);
        if (status.ok()) {
            unsaved.clear();
            leaveTrouble();
            return true;
        }
        commitFailed(status);
        return false;
    }

    // The frame's save: the writes go to the background commit; while one runs or trouble lasts,
    // they wait for a later frame end.
    void saveInBackground() {
        takeBackground(false);
        if (background.running() || unsaved.empty() || batchDepth > 0) return;
        if (framesToWait > 0) {
            --framesToWait;
            return;
        }
        if (!file && !openForWriting(kFrameBusyMilliseconds)) {
            backOff();
            return;
        }
        if (unsaved.empty()) return;
        sqlite3_busy_timeout(file->db.get(), kFrameBusyMilliseconds);
        inFlight = std::move(unsaved);
        unsaved.clear();
        background.start(*file, inFlight);
    }
};

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& dataFolder, StoreLogSink log) {
    auto backend = std::make_unique<Backend>();
    backend->path = dataFolder / kFileName;
    backend->log = std::move(log);
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);

    Backend& b = *backend;
    store_detail::OpenOutcome outcome = store_detail::openPrefsFile(b.path, kOpenBusyMilliseconds);
    if (outcome.problem == store_detail::OpenProblem::Damaged && b.setAside(outcome.reason)) {
        outcome = store_detail::openPrefsFile(b.path, kOpenBusyMilliseconds);
    }
    if (outcome.problem == store_detail::OpenProblem::None) {
        b.adopt(outcome);
    } else if (outcome.problem == store_detail::OpenProblem::Damaged) {
        b.enterTrouble("it is damaged and cannot be moved aside", "");
    } else {
        // Trouble around the file: read what can be read, write nothing yet.
        store_detail::OpenOutcome read = store_detail::readPrefsFile(b.path, kOpenBusyMilliseconds);
        std::string readNote;
        if (read.read) {
            b.sayNotes(read.notes);
            b.values = std::move(read.values);
            readNote = "; read " + std::to_string(b.values.size()) + " values from it";
        } else if (read.problem == store_detail::OpenProblem::Damaged) {
            b.setAside(read.reason);
        }
        b.enterTrouble(outcome.reason, readNote);
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(backend)));
}

PrefsStore::PrefsStore(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

PrefsStore::~PrefsStore() {
    Backend& b = *backend_;
    b.takeBackground(true);
    if (b.unsaved.empty() || b.save(kClosingBusyMilliseconds)) return;
    std::string lost;
    int listed = 0;
    for (const auto& [key, value] : b.unsaved) {
        if (++listed > 10) {
            lost += ", ...";
            break;
        }
        lost += (lost.empty() ? "\"" : ", \"") + key + "\" = " + std::to_string(value);
    }
    b.say("closing with " + std::to_string(b.unsaved.size()) + " values unsaved: " + lost);
}

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    const auto found = backend_->values.find(key);
    return found == backend_->values.end() ? defaultValue : found->second;
}

bool PrefsStore::hasKey(std::string_view key) const {
    return backend_->values.find(key) != backend_->values.end();
}

void PrefsStore::setInt(std::string_view key, int value) {
    // The value holds for later reads at once, whenever and whether it is saved.
    for (store_detail::Values* map : {&backend_->values, &backend_->unsaved}) {
        if (const auto found = map->find(key); found != map->end()) {
            found->second = value;
        } else {
            map->emplace(std::string(key), value);
        }
    }
    saveIfNotHeld();
}

std::map<std::string, int> PrefsStore::all() const {
    return {backend_->values.begin(), backend_->values.end()};
}

PrefsStore::Batch::Batch(PrefsStore& store) : store_(store) {
    ++store_.backend_->batchDepth;
}

PrefsStore::Batch::~Batch() {
    if (--store_.backend_->batchDepth == 0) store_.saveIfNotHeld();
}

void PrefsStore::saveIfNotHeld() {
    if (backend_->batchDepth == 0 && !backend_->atFrameEnd) backend_->save(kFrameBusyMilliseconds);
}

void PrefsStore::saveAtFrameEnd(bool atFrameEnd) {
    backend_->atFrameEnd = atFrameEnd;
    if (!atFrameEnd) saveIfNotHeld();
}

void PrefsStore::frameEnded() {
    backend_->saveInBackground();
}

void PrefsStore::waitForSaving() {
    backend_->takeBackground(true);
}

bool PrefsStore::flush() {
    return backend_->save(kFrameBusyMilliseconds);
}

bool PrefsStore::hasUnsavedWrites() const {
    return !backend_->unsaved.empty() || !backend_->inFlight.empty();
}

std::optional<std::string> PrefsStore::takeNotice() {
    if (!backend_->noticeDue) return std::nullopt;
    backend_->noticeDue = false;
    backend_->noticeGiven = true;
    return std::string(kTroubleNotice);
}

const std::filesystem::path& PrefsStore::filePath() const {
    static const std::filesystem::path kNowhere;
    return persistent() ? backend_->path : kNowhere;
}

bool PrefsStore::persistent() const {
    return backend_->file.has_value() && !backend_->troubled;
}

}  // namespace hp
