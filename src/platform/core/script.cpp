/*
 * Keeps the timed sequences a script owns, and passes its delayed named calls to the engine's
 * scheduler. A sequence joins the list through adoptSequence when its coroutine is created;
 * startSequence only names it afterwards. Stopping marks the shared state and frees an idle frame,
 * but the entry stays listed until a later adoption sweeps it or the script ends.
 */
#include "platform/core/script.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hp {

Script::~Script() {
    endAllSequences();
}

Random& Script::ownRandom() {
    if (!ownRandom_) {
        // The key is the path, '#' and the type name, as in "Level/Door#Mover". It is read on
        // first use only, so a later change of path leaves the generator as it is.
        std::string key = gameObject().path();
        key += '#';
        key += typeName();
        ownRandom_ = std::make_unique<Random>(engine().random().derive(key));
    }
    return *ownRandom_;
}

void Script::adoptSequence(std::shared_ptr<SequenceState> s) {
    sweepSequences();
    sequences_.push_back(std::move(s));
}

void Script::sweepSequences() {
    std::erase_if(sequences_, [](const std::shared_ptr<SequenceState>& s) {
        // A sequence that stops itself and then starts another is still running here, so its entry
        // waits for a later sweep.
        if ((s->done || s->stopped) && !s->running) {
            s->destroyFrameIfIdle();
            return true;
        }
        return false;
    });
}

Sequence Script::startSequence(std::string name, Sequence s) {
    if (auto st = s.state()) st->name = std::move(name);
    return s;
}

void Script::stopSequence(std::string_view name) {
    for (auto& s : sequences_)
        if (s->name == name && s->alive()) {
            s->stopped = true;
            s->destroyFrameIfIdle();
        }
}

void Script::stopAllSequences() {
    for (auto& s : sequences_) {
        s->stopped = true;
        s->destroyFrameIfIdle();
    }
}

bool Script::isSequenceRunning(std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(),
                       [&](auto& s) { return s->name == name && s->alive(); });
}

int Script::runningSequenceCount() const {
    return static_cast<int>(
        std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->alive(); }));
}

void Script::endAllSequences() {
    for (auto& s : sequences_) {
        s->stopped = true;
        s->owner = nullptr;
        s->destroyFrameIfIdle();
    }
    sequences_.clear();
}

void Script::invokeLater(std::string op, float seconds) {
    engine().scheduler().invokeLater(*this, std::move(op),
                                     engine().time().time + static_cast<double>(seconds));
}

void Script::cancelInvoke(std::string_view op) {
    engine().scheduler().cancelInvoke(*this, op);
}
bool Script::isInvoking(std::string_view op) const {
    return engine().scheduler().isInvoking(*this, op);
}

}  // namespace hp
