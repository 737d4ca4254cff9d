/*
 * Deals card ids onto the board's views from left to right through one shared cursor, indexCard,
 * and records in dicCards which view shows which id. SetCards and ShowCard both write at the
 * cursor and advance it, so successive batches continue where the previous one stopped until
 * OnClear returns it to 0. OnShowFullCards and OnShowBestCards find cards by id through dicCards,
 * so they depend on what was recorded while dealing.
 */
#include "poker/views/PKCommunityCards.h"

#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "poker/PKCard.h"

#include <algorithm>
#include <set>

namespace Poker {

void PKCommunityCards::SetCards(std::span<const std::int32_t> ids) {
    for (std::int32_t id : ids) {
        if (indexCard >= 0 && static_cast<std::size_t>(indexCard) < cards.size()) {
            if (PKCard* card = cards[static_cast<std::size_t>(indexCard)].Get()) {
                card->OnParseData(id);
                card->OnFrontCard();
                AddCardToDic(id, *card);
            }
        }
        ++indexCard;
    }
}

void PKCommunityCards::OnShowCards(CardIdList ids) {
    if (!ids) {
        return;
    }
    const std::size_t n = ids->size();
    if (n == 2 || n == 5) {
        // The ids are copied because the coroutine outlives this call, and OnShowFullCards passes
        // a view of a local vector. With 2 ids the pause starts at index 0, so the second card
        // comes 1 s after the first. With 5 it starts at index 2: three cards come together, the
        // fourth after 1 s and the fifth after 2 s.
        StartCoroutine(IEShowCardsDelay(std::vector<std::int32_t>(ids->begin(), ids->end()), n == 2 ? 0 : 2));
        return;
    }
    for (std::int32_t id : *ids) {
        ShowCard(id);
    }
}

Host::Routine PKCommunityCards::IEShowCardsDelay(std::vector<std::int32_t> ids, int firstPause) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ShowCard(ids[i]);
        if (static_cast<int>(i) >= firstPause) {
            co_await Host::WaitForSeconds(kStaggerSeconds);
        }
    }
}

void PKCommunityCards::ShowCard(std::int32_t id) {
    // Once the cursor is past the last view, an id is dropped without a sound and without moving
    // the cursor.
    if (indexCard < 0 || static_cast<std::size_t>(indexCard) >= cards.size()) {
        return;
    }
    SoundManager::Instance()->Play("zorvex_dealing_card");
    if (PKCard* card = cards[static_cast<std::size_t>(indexCard)].Get()) {
        card->OnParseData(id);
        const Host::Transform* dealer = tranDealer.Get();
        // Without a dealer position the card is given its own position as the start.
        card->OnMoveAndShow(dealer != nullptr ? dealer->position() : card->transform().position(),
                            kMoveSeconds);
        AddCardToDic(id, *card);
    }
    ++indexCard;
}

void PKCommunityCards::AddCardToDic(std::int32_t id, PKCard& card) {
    dicCards[id] = Host::WeakRef<PKCard>(card);
}

int PKCommunityCards::OnShowFullCards(CardIdList ids) {
    if (!ids) {
        return 0;
    }
    std::vector<std::int32_t> missing;
    for (std::int32_t id : *ids) {
        auto it = dicCards.find(id);
        PKCard* card = it != dicCards.end() ? it->second.Get() : nullptr;
        // A recorded view that no longer exists counts as missing, so its id is dealt again at the
        // cursor.
        if (card != nullptr) {
            card->OnFrontCard();
        } else {
            missing.push_back(id);
        }
    }
    // The number of missing ids picks the pace: with three of five recorded, the remaining two are
    // staggered.
    OnShowCards(std::span<const std::int32_t>(missing));
    return static_cast<int>(missing.size());
}

void PKCommunityCards::OnShowBestCards(const std::vector<PKCardModel>& bestCards) {
    std::set<std::int32_t> best;
    for (const PKCardModel& c : bestCards) {
        best.insert(c.getId());
    }
    for (const auto& [id, ref] : dicCards) {
        if (PKCard* card = ref.Get()) {
            card->OnHighLight(best.contains(card->id));
        }
    }
}

void PKCommunityCards::OnClear() {
    // Must come first in spirit and order: a reveal left waiting would resume later and put old
    // cards on the cleared board.
    StopAllCoroutines();
    dicCards.clear();
    indexCard = 0;
    for (const Host::WeakRef<PKCard>& ref : cards) {
        if (PKCard* card = ref.Get()) {
            card->OnClear();
        }
    }
}

void PKCommunityCards::OnEnable() {
    OnClear();
}

void PKCommunityCards::Bind(PKCommunityCards& c, Host::ComponentBinding& b) {
    b.Reference("tranDealer", c.tranDealer);
    b.References("cards", c.cards);
}

} // namespace Poker
