// Base of every game script and package prop. Adds timed sequences and delayed named calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"

namespace hp {

class Script : public Component {
  public:
    Script() = default;
    ~Script() override;
    bool isScript() const override { return true; }

    // Gives a running sequence a name so that stopSequence(name) finds it.
    Sequence startSequence(std::string name, Sequence s);
    void stopSequence(std::string_view name);
    void stopSequence(Sequence& s) { s.stop(); }
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;
    int runningSequenceCount() const;

    // Calls the registered operation `op` on this script after `seconds` of scaled time.
    void invokeLater(std::string op, float seconds);
    void cancelInvoke(std::string_view op);
    bool isInvoking(std::string_view op) const;

    // This script's own random generator, started from the run's seed, the object's path and the script
    // type. Draws that shape play (speeds, phase lengths) come from here, so they do not shift with how
    // many draws other scripts made before, which varies with the frame rate (a sound restarted when it
    // ends draws on the first frame after); cosmetic picks may use the engine's shared generator.
    Random& ownRandom();

  private:
    friend class Engine;                   // ends a removed script's sequences
    friend struct Sequence::promise_type;  // hands a new sequence to its script
    void adoptSequence(std::shared_ptr<SequenceState> s);
    void endAllSequences();
    void sweepSequences();
    std::vector<std::shared_ptr<SequenceState>> sequences_;
    std::unique_ptr<Random> ownRandom_;
};

}  // namespace hp
