#pragma once

#include <cstdint>

namespace Poker {

class PKPot;

// What the seat views need from the table controller besides the table state (PKLogic::Instance) and the
// dealer anchor (ICardGame::tranDealer): the pot label and the dealer chip. The table controller implements
// it; the views reach it as the scene's one IGame.
class PKTableAccess {
public:
    virtual ~PKTableAccess() = default;
    // The pot label, nullptr when the scene has none.
    virtual PKPot* GetPotView() const = 0;
    // Places the dealer chip at the seat of that player.
    virtual void SetPosD(std::int32_t playerId) = 0;
};

} // namespace Poker
