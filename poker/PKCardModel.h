#pragma once

#include "table/ICardModel.h"

#include <cstdint>

namespace Poker {

// A poker card: the aces rank above the kings. Its level is the id for ids 4..51 and id + 52 for the aces
// (ids 0..3), so the order level runs 2 (deuce) to 13 (king) and 14 for an ace.
class PKCardModel : public ICardModel {
public:
    // The card with its poker level; the table builds every poker card this way.
    explicit PKCardModel(std::int32_t id);
    // The card with a level of the caller's choosing.
    PKCardModel(std::int32_t id, std::int32_t level);

    // The poker level of a card id.
    static constexpr std::int32_t PokerLevel(std::int32_t id) { return id >= 0 && id < 4 ? id + 52 : id; }
};

} // namespace Poker
