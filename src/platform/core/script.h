// Base of every game script and package prop. Adds timed sequences and delayed named calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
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

    // Used by the sequence machinery.
    void adoptSequence(std::shared_ptr<SequenceState> s);
    void endAllSequences();

  private:
    void sweepSequences();
    std::vector<std::shared_ptr<SequenceState>> sequences_;
};

}  // namespace hp
