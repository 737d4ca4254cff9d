#pragma once

#include "table/ITimer.h"

namespace Poker {

// The poker turn ring: green at the turn's start, turning red (InQuad) over the time left; a turn with no
// time left is red at once.
class PKPlayerTimer : public ITimer {
public:
    void OnTurn(float current, float total) override;
};

} // namespace Poker
