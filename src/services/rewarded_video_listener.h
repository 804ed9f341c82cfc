// A script that wants to hear when the rewarded video it asked for has been watched to the end.
#pragma once

namespace hp {

class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void RewardedVideoComplete() = 0;
};

}  // namespace hp
