#pragma once

#include "poker/PKCardModel.h"
#include "table/ICardDeck.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Poker {

// The 52 poker cards. The server deals at the table; the deck serves local draws.
class PKCardDeck : public ICardDeck {
public:
    // The cards of one poker hand.
    static constexpr int DEAL_CARD_NUMBER = 2;

    PKCardDeck();

    CardPtr createCard(std::int32_t id) override;

    // DEAL_CARD_NUMBER cards drawn with shiftRandom, shiftRandomBiger or shiftRandomSmaller (fewer when the
    // deck runs out).
    std::vector<std::shared_ptr<PKCardModel>> deal();
    std::vector<std::shared_ptr<PKCardModel>> dealBiger(std::int32_t level);
    std::vector<std::shared_ptr<PKCardModel>> dealSmaller(std::int32_t level);
};

} // namespace Poker
