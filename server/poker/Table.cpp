/*
 * Runs one poker table: seats and stacks between hands, then blinds, betting rounds, board and
 * payout within a hand. StartHand picks the roles, deals from the given deck and sets toAct_; Act
 * and TimeOut check the turn and pass the move to Apply, which moves play on and calls FinishHand
 * once no betting is left. Results come back as events in the order they happened. A seat's chips
 * lie in its stack and handBet, while chipsIn_, chipsOut_ and chipsAtHandStart_ must change with
 * them, because FinishHand asserts that the totals agree.
 */
#include "server/poker/Table.h"

#include "server/poker/HandEvaluator.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <stdexcept>

namespace Zorvex::Server::Poker {

// The switch has no default, so a compiler can warn when a new EngineError has no case; a value
// outside the list ends at the 99 below.
std::int32_t ErrorCodeOf(EngineError error) {
    switch (error) {
    case EngineError::None:
        return 0;
    case EngineError::InvalidSeat:
        return 2022; // JOINGAME_NOT_FOUND_SLOT_IN_ROOM
    case EngineError::SeatTaken:
        return 2023; // JOINGAME_SLOT_USING_BY_OTHER_PLAYER
    case EngineError::AlreadySeated:
        return 2020; // JOINGAME_DUPLICATE_PLAYER_IN_ROOM
    case EngineError::SeatEmpty:
        return 2015; // JOINGAME_NOT_FOUND_PLAYER_IN_ROOM
    case EngineError::InvalidAmount:
        return 2017; // JOINGAME_MONEY_AMOUNT_NOT_VALID
    case EngineError::HandRunning:
        return 3010; // CARDGAME_ROOM_IS_PLAYING_NOW
    case EngineError::PlayerInHand:
        return 2014; // JOINGAME_PLAYER_IS_PLAYING_NOW
    case EngineError::NotEnoughPlayers:
        return 3008; // CARDGAME_NOT_ENOUGH_PLAYER_TO_START_GAME
    case EngineError::NoHand:
        return 2013; // JOINGAME_PLAYER_IS_NOT_PLAYING
    case EngineError::NotPlayerTurn:
        return 3009; // CARDGAME_NOT_PLAYER_TURN_NOW
    case EngineError::InvalidBet:
        return 3012; // card-game range: a bet amount the rules do not allow
    }
    return 99;
}

// A stake of 0 or less throws, so no Table object can exist with one.
Table::Table(Chips stake) : stake_(stake) {
    if (stake <= 0) {
        throw std::invalid_argument("stake");
    }
}

// Seats a player with his buy-in; one player can hold one seat at a time. Sitting down during a
// hand is allowed: the fresh state has inHand unset, so the turn order passes him over until a
// later StartHand deals him in.
Outcome Table::SitDown(SeatNo seat, PlayerId player, Chips buyIn) {
    if (!ValidSeat(seat)) {
        return Refuse(EngineError::InvalidSeat);
    }
    if (At(seat).occupied) {
        return Refuse(EngineError::SeatTaken);
    }
    if (SeatOf(player)) {
        return Refuse(EngineError::AlreadySeated);
    }
    if (buyIn < MinBuyIn() || buyIn > MaxBuyIn()) {
        return Refuse(EngineError::InvalidAmount);
    }
    SeatState& s = At(seat);
    s = SeatState{};
    s.occupied = true;
    s.player = player;
    s.stack = buyIn;
    // Chips enter the totals here and in BuyIn. Leaving out either addition would make the checks
    // at the end of FinishHand fail.
    chipsIn_ += buyIn;
    if (handRunning_) {
        chipsAtHandStart_ += buyIn; // at the table, though not in this hand
    }
    return Outcome{EngineError::None, {PlayerSeated{seat, player, buyIn}}};
}

// Tops up a seated player between hands, or while he sits one out. The request must itself lie
// within the buy-in limits before it is cut. With limits of 100 and 1000, a stack of 700 and a
// request for 500, he gets 300; with a stack of 950 the room of 50 is below the minimum and the
// request is refused.
Outcome Table::BuyIn(SeatNo seat, Chips amount) {
    if (!ValidSeat(seat)) {
        return Refuse(EngineError::InvalidSeat);
    }
    SeatState& s = At(seat);
    if (!s.occupied) {
        return Refuse(EngineError::SeatEmpty);
    }
    if (s.leaving || (handRunning_ && s.inHand)) {
        return Refuse(EngineError::PlayerInHand);
    }
    if (amount < MinBuyIn() || amount > MaxBuyIn()) {
        return Refuse(EngineError::InvalidAmount);
    }
    // A top-up never takes the stack above the maximum buy-in: it is cut to the room left, and refused when
    // that room is less than a minimum buy-in.
    amount = std::min(amount, MaxBuyIn() - s.stack);
    // Also catches a stack already at or above the maximum, where the room left is zero or
    // negative.
    if (amount < MinBuyIn()) {
        return Refuse(EngineError::InvalidAmount);
    }
    s.stack += amount;
    chipsIn_ += amount;
    if (handRunning_) {
        chipsAtHandStart_ += amount;
    }
    return Outcome{EngineError::None, {PlayerBoughtIn{seat, s.player, amount, s.stack}}};
}

// A player outside the hand leaves at once with his stack. One who was dealt in is marked as
// leaving and keeps the seat until FinishHand has paid the pots, because his chips are still part
// of them. If his turn never comes, for instance because he is all-in, he is not folded and can
// still win.
Outcome Table::StandUp(SeatNo seat) {
    if (!ValidSeat(seat)) {
        return Refuse(EngineError::InvalidSeat);
    }
    SeatState& s = At(seat);
    if (!s.occupied) {
        return Refuse(EngineError::SeatEmpty);
    }
    Outcome out;
    // A repeated request adds no event and no second fold.
    if (s.leaving) {
        return out;
    }
    if (handRunning_ && s.inHand) {
        s.leaving = true;
        // When it is his turn the fold happens now, as nobody else could move the hand on.
        // Otherwise Apply folds him when the turn reaches him. If this fold ends the hand,
        // FinishHand has already emptied the seat and added PlayerLeft to the same events.
        if (toAct_ == seat) {
            Apply(seat, PKBetType::FOLD, 0, false, true, out.events);
        }
        return out;
    }
    // The event copies player and stack, so it must come before the reset below. During a hand the
    // stack also comes off chipsAtHandStart_, or the leaving chips would look lost when the hand
    // ends.
    out.events.push_back(PlayerLeft{seat, s.player, s.stack});
    chipsOut_ += s.stack;
    if (handRunning_) {
        chipsAtHandStart_ -= s.stack;
    }
    s = SeatState{};
    return out;
}

std::optional<SeatNo> Table::SeatOf(PlayerId player) const {
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        if (At(seat).occupied && At(seat).player == player) {
            return seat;
        }
    }
    return std::nullopt;
}

// A folded player's cards are still returned while the hand runs, since folding leaves inHand set.
std::optional<std::array<Card, 2>> Table::HoleCards(SeatNo seat) const {
    if (!handRunning_ || !ValidSeat(seat) || !At(seat).inHand) {
        return std::nullopt;
    }
    return At(seat).hole;
}

// roundBet is left out because it is already part of handBet; adding it would count the current
// round's chips twice.
Chips Table::ChipsOnTable() const {
    Chips total = 0;
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        total += At(seat).stack + At(seat).handBet;
    }
    return total;
}

Chips Table::SumHandBets() const {
    Chips total = 0;
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        total += At(seat).handBet;
    }
    return total;
}

// Gives an empty string when the books balance, otherwise a text naming each mismatch found. It
// changes nothing, and FinishHand asserts on it after the leaving players have been removed.
std::string Table::CheckChipInvariant() const {
    std::string problems;
    if (ChipsOnTable() != ChipsOwed()) {
        problems += "chips on the table " + std::to_string(ChipsOnTable()) +
                    " but bought in minus taken away " + std::to_string(ChipsOwed()) + "; ";
    }
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        const SeatState& s = At(seat);
        if (s.stack < 0 || s.handBet < 0 || s.roundBet < 0 || s.roundBet > s.handBet) {
            problems += "seat " + std::to_string(seat) + " has a negative or inconsistent amount; ";
        }
        if (!s.occupied && (s.stack != 0 || s.handBet != 0)) {
            problems += "empty seat " + std::to_string(seat) + " holds chips; ";
        }
    }
    if (!handRunning_ && SumHandBets() != 0) {
        problems += "chips left in the pot between hands; ";
    }
    return problems;
}

// Picks dealer and blinds for the next hand and lists the seats to deal in, in ascending order. It
// writes to the caller's variables, which may be partly filled when it returns false, so they
// count only after true.
bool Table::ChooseRoles(SeatNo& dealer, SeatNo& sb, SeatNo& bb, std::vector<SeatNo>& dealt) const {
    const Chips big = BigBlind();
    const Chips small = SmallBlind();
    // Both limits leave the payer at least one big blind after posting, so a blind never puts
    // anyone all-in. With blinds of 5 and 10, the big blind needs a stack of 20 and the small
    // blind 15, while 10 is enough to be dealt in.
    auto affordsBig = [&](SeatNo s) { return At(s).stack >= 2 * big; };
    auto affordsSmall = [&](SeatNo s) { return At(s).stack >= small + big; };

    std::vector<SeatNo> candidates;
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        const SeatState& s = At(seat);
        if (s.occupied && !s.leaving && s.stack >= big) {
            candidates.push_back(seat);
        }
    }
    auto isCandidate = [&](SeatNo s) {
        return std::find(candidates.begin(), candidates.end(), s) != candidates.end();
    };
    // The first candidate after `from` (cyclic) that passes `test`, skipping
    // the seats in `skip`; kNoSeat when there is none.
    auto firstAfter = [&](SeatNo from, auto test, std::initializer_list<SeatNo> skip) {
        // With no earlier dealer the search starts from the last seat, so seat 1 is looked at
        // first.
        SeatNo s = from == kNoSeat ? kSeatCount : from;
        for (int i = 0; i < kSeatCount; ++i) {
            s = After(s);
            if (isCandidate(s) && std::find(skip.begin(), skip.end(), s) == skip.end() && test(s)) {
                return s;
            }
        }
        return kNoSeat;
    };
    auto any = [](SeatNo) { return true; };

    for (;;) {
        if (candidates.size() < 2) {
            return false;
        }
        // dealer_ still holds the previous hand's dealer. The search reaches that seat last, so
        // with two or more candidates the button moves to another player.
        dealer = firstAfter(dealer_, any, {});
        if (candidates.size() == 2) {
            // With two players the dealer posts the big blind and the other the small one. If the
            // stacks do not allow that, the two swap roles, and if neither way works there is no
            // hand.
            const SeatNo other = candidates[0] == dealer ? candidates[1] : candidates[0];
            if (affordsBig(dealer) && affordsSmall(other)) {
                sb = other;
            } else if (affordsBig(other) && affordsSmall(dealer)) {
                sb = dealer;
                dealer = other;
            } else {
                return false;
            }
            bb = dealer;
            dealt = candidates;
            return true;
        }
        sb = firstAfter(dealer, affordsSmall, {dealer});
        bb = sb == kNoSeat ? kNoSeat : firstAfter(sb, affordsBig, {dealer, sb});
        if (sb != kNoSeat && bb != kNoSeat) {
            dealt = candidates;
            return true;
        }
        // Too few can pay a blind: keep the dealer and those who can pay the big one.
        const auto before = candidates.size();
        // Each pass removes at least one candidate or gives up, so the loop ends. Take blinds of 5
        // and 10, no earlier dealer, and stacks of 16, 30 and 12 in seats 1 to 3. Seat 1 is dealer
        // and seat 2 small blind, but seat 3 lacks the 20 for the big blind and is dropped. On the
        // next pass seat 1 cannot pay the big blind either, so the roles swap: seat 2 becomes
        // dealer and big blind, seat 1 small blind.
        std::erase_if(candidates, [&](SeatNo s) { return s != dealer && !affordsBig(s); });
        if (candidates.size() == before) {
            return false;
        }
    }
}

// Starts a hand from the given deck, whose order settles every card in advance. Roles are chosen
// into local variables first, so a refusal leaves the previous dealer and the rest of the table as
// they were.
Outcome Table::StartHand(const Deck& deck) {
    if (handRunning_) {
        return Refuse(EngineError::HandRunning);
    }
    SeatNo dealer = kNoSeat;
    SeatNo sb = kNoSeat;
    SeatNo bb = kNoSeat;
    std::vector<SeatNo> dealt;
    if (!ChooseRoles(dealer, sb, bb, dealt)) {
        return Refuse(EngineError::NotEnoughPlayers);
    }

    ++handNumber_;
    // Must be taken before the seats are reset and the blinds posted; it is the figure the final
    // chip count is compared with.
    chipsAtHandStart_ = ChipsOnTable();
    handRunning_ = true;
    street_ = Street::Preflop;
    dealer_ = dealer;
    smallBlindSeat_ = sb;
    bigBlindSeat_ = bb;
    board_.clear();

    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        SeatState& s = At(seat);
        // Clears what the last hand left behind, such as roles, hole cards and bets, and carries
        // over just the seat's owner, stack and leaving mark.
        const SeatState kept = s;
        s = SeatState{};
        s.occupied = kept.occupied;
        s.player = kept.player;
        s.stack = kept.stack;
        s.leaving = kept.leaving;
    }
    std::size_t next = 0;
    for (const SeatNo seat : dealt) {
        SeatState& s = At(seat);
        s.inHand = true;
        s.needsToAct = true;
        s.chipsAtStart = s.stack;
        // Two neighbouring cards go to each seat, and the board follows. With three players, cards
        // 0 to 5 are hole cards and 6 to 10 the board. A prepared deck relies on this order.
        s.hole = {deck[next], deck[next + 1]};
        next += 2;
    }
    // All five board cards are fixed now, so the betting cannot change which cards come.
    for (Card& c : boardPlan_) {
        c = deck[next++];
    }

    At(dealer).role = PKRoleType::DEALER;
    At(sb).role = PKRoleType::SMAILBLIND;
    At(bb).role = bb == dealer ? PKRoleType::DEALDER_BIGBLIND : PKRoleType::BIGBLIND;
    // Plain assignment to the bets is enough because the seats were just reset. The stack cannot
    // go negative, as ChooseRoles has checked that both blinds can be paid.
    auto post = [&](SeatNo seat, Chips amount) {
        SeatState& s = At(seat);
        s.stack -= amount;
        s.roundBet = amount;
        s.handBet = amount;
    };
    post(sb, SmallBlind());
    post(bb, BigBlind());
    currentBet_ = BigBlind();
    // The big blind counts as the first full raise, so with a big blind of 10 the smallest normal
    // raise before the flop is to 20.
    lastFullRaise_ = BigBlind();
    // Posting a blind does not count as acting: needsToAct stays set, so the big blind still gets
    // a turn when everyone just calls.
    toAct_ = dealt.size() == 2 ? sb : NextToAct(bb);

    HandStarted started;
    started.handNumber = handNumber_;
    started.dealer = dealer;
    started.smallBlindSeat = sb;
    started.bigBlindSeat = bb;
    started.smallBlind = SmallBlind();
    started.bigBlind = BigBlind();
    for (const SeatNo seat : dealt) {
        const SeatState& s = At(seat);
        // The event holds the hole cards of all dealt players, and roundBet is at this point the
        // blind paid, if any.
        started.players.push_back(DealtPlayer{seat, s.player, s.role, s.chipsAtStart, s.roundBet, s.hole});
    }
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        if (At(seat).occupied && !At(seat).inHand) {
            started.sittingOut.push_back(seat);
        }
    }
    started.firstToAct = toAct_;
    started.limits = LimitsFor(toAct_);
    return Outcome{EngineError::None, {std::move(started)}};
}

// Walks round the table from the seat after `after` and looks at `after` itself last. kNoSeat
// means that nobody has a move left in this round.
SeatNo Table::NextToAct(SeatNo after) const {
    SeatNo s = after;
    for (int i = 0; i < kSeatCount; ++i) {
        s = After(s);
        if (CanAct(At(s)) && At(s).needsToAct) {
            return s;
        }
    }
    return kNoSeat;
}

// Raising needs chips beyond the call, betting that is still open to this player, and an opponent
// who can still act.
bool Table::CanRaise(SeatNo seat) const {
    const SeatState& p = At(seat);
    const Chips toCall = std::max<Chips>(0, currentBet_ - p.roundBet);
    if (p.stack <= toCall) {
        return false;
    }
    // Say he bet 100, a full raise, and another goes all-in for 150. The 50 on top is less than
    // 100, so he may call or fold but not raise. If a third player then goes all-in for 210, the
    // level has risen by 110 since he acted and he may raise again.
    if (p.actedThisRound && currentBet_ - p.levelWhenActed < lastFullRaise_) {
        return false; // only a short all-in since he acted: betting is not reopened for him
    }
    for (SeatNo other = 1; other <= kSeatCount; ++other) {
        if (other != seat && CanAct(At(other))) {
            return true;
        }
    }
    return false; // nobody left who could answer a raise
}

// Amounts are chips to add now, not bet levels, except currentBet. With a level of 100, 20 already
// bet, a last full raise of 60 and a stack of 500, minBet is 80, minRaise 140 and maxRaise 500.
// With a stack of 120, minRaise drops to 120, which is all-in. minBet is not capped by the stack.
DecisionLimits Table::LimitsFor(SeatNo seat) const {
    DecisionLimits limits;
    if (seat == kNoSeat) {
        return limits;
    }
    const SeatState& p = At(seat);
    limits.minBet = std::max<Chips>(0, currentBet_ - p.roundBet);
    limits.currentBet = currentBet_;
    if (CanRaise(seat)) {
        limits.minRaise = std::min(limits.minBet + lastFullRaise_, p.stack);
        limits.maxRaise = p.stack;
    }
    return limits;
}

// Turns the number a player sends into a kind of bet without changing the table; nullopt means the
// rules do not allow it. -1 is a fold, and other negative amounts are refused.
std::optional<std::pair<PKBetType, Chips>> Table::Classify(SeatNo seat, Chips newBetMoney) const {
    const SeatState& p = At(seat);
    const Chips toCall = std::max<Chips>(0, currentBet_ - p.roundBet);
    if (newBetMoney == -1) {
        return std::pair{PKBetType::FOLD, Chips{0}};
    }
    if (newBetMoney == 0) {
        if (toCall != 0) {
            return std::nullopt;
        }
        return std::pair{PKBetType::CHECK, Chips{0}};
    }
    if (newBetMoney < 0 || newBetMoney > p.stack) {
        return std::nullopt;
    }
    // Tested before the call and raise rules, because an all-in may be less than the call or less
    // than a full raise. One above the call still needs the right to raise. A call that takes the
    // whole stack is therefore reported as ALLIN.
    if (newBetMoney == p.stack) {
        if (newBetMoney > toCall && !CanRaise(seat)) {
            return std::nullopt;
        }
        return std::pair{PKBetType::ALLIN, newBetMoney};
    }
    if (newBetMoney == toCall) {
        return std::pair{PKBetType::CALL, newBetMoney};
    }
    // The part above the call must be at least the last full raise: with 80 to call and a last
    // raise of 60, 139 is refused and 140 accepted.
    if (newBetMoney < toCall || !CanRaise(seat) || newBetMoney - toCall < lastFullRaise_) {
        return std::nullopt;
    }
    return std::pair{PKBetType::RAISE, newBetMoney};
}

Outcome Table::Act(SeatNo seat, Chips newBetMoney) {
    if (!handRunning_) {
        return Refuse(EngineError::NoHand);
    }
    if (!ValidSeat(seat) || seat != toAct_) {
        return Refuse(EngineError::NotPlayerTurn);
    }
    const auto action = Classify(seat, newBetMoney);
    if (!action) {
        return Refuse(EngineError::InvalidBet);
    }
    Outcome out;
    Apply(seat, action->first, action->second, false, false, out.events);
    return out;
}

// Plays for a player who did not answer: a check when he owes nothing, otherwise a fold.
Outcome Table::TimeOut(SeatNo seat) {
    if (!handRunning_) {
        return Refuse(EngineError::NoHand);
    }
    if (!ValidSeat(seat) || seat != toAct_) {
        return Refuse(EngineError::NotPlayerTurn);
    }
    const bool canCheck = currentBet_ == At(seat).roundBet;
    Outcome out;
    Apply(seat, canCheck ? PKBetType::CHECK : PKBetType::FOLD, 0, true, false, out.events);
    return out;
}

// Folded players stay in the list with live unset, because their chips still belong to the pots.
std::vector<Contribution> Table::Contributions() const {
    std::vector<Contribution> list;
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        const SeatState& s = At(seat);
        if (s.inHand) {
            list.push_back(Contribution{seat, s.handBet, !s.folded});
        }
    }
    return list;
}

SeatNo Table::FirstAfterDealer(bool needsToActOnly) const {
    SeatNo s = dealer_;
    for (int i = 0; i < kSeatCount; ++i) {
        s = After(s);
        if (CanAct(At(s)) && (!needsToActOnly || At(s).needsToAct)) {
            return s;
        }
    }
    return kNoSeat;
}

// Deals three cards for the flop and one for each later street. The cast needs the Street values
// to follow each other in playing order. Apply ends the hand on the river, so this is not called
// beyond it.
void Table::DealStreet(std::vector<Card>& newCards) {
    const std::size_t target = board_.empty() ? 3 : board_.size() + 1;
    while (board_.size() < target) {
        board_.push_back(boardPlan_[board_.size()]);
        newCards.push_back(board_.back());
    }
    street_ = static_cast<Street>(static_cast<int>(street_) + 1);
}

// Carries out one move that the caller has already checked, adds its event and decides what comes
// next: another player's turn, a new street or the end of the hand. It loops to fold players who
// are leaving when their turn comes, one event for each fold.
void Table::Apply(SeatNo seat, PKBetType type, Chips add, bool timedOut, bool automatic,
                  std::vector<TableEvent>& events) {
    for (;;) {
        SeatState& p = At(seat);
        p.stack -= add;
        p.roundBet += add;
        p.handBet += add;
        if (type == PKBetType::FOLD) {
            p.folded = true;
        } else {
            if (p.stack == 0) {
                p.allIn = true;
                type = PKBetType::ALLIN;
            }
            if (p.roundBet > currentBet_) {
                const Chips raise = p.roundBet - currentBet_;
                // A shorter all-in lifts the level to call but not the size of the next full
                // raise. With a level of 100 and a last raise of 100, an all-in to 150 leaves
                // lastFullRaise_ at 100.
                if (raise >= lastFullRaise_) {
                    lastFullRaise_ = raise;
                }
                currentBet_ = p.roundBet;
                // A higher level gives the others a new turn, even those who may not raise again,
                // since they must still call or fold.
                for (SeatNo other = 1; other <= kSeatCount; ++other) {
                    if (other != seat && CanAct(At(other))) {
                        At(other).needsToAct = true;
                    }
                }
            }
        }
        p.needsToAct = false;
        p.actedThisRound = true;
        // Set after currentBet_ has moved, so a player's own raise does not count as a raise by
        // others when CanRaise compares the levels.
        p.levelWhenActed = currentBet_;
        p.lastType = type;

        BetApplied bet;
        bet.seat = seat;
        bet.player = p.player;
        bet.type = type;
        bet.added = add;
        bet.roundBet = p.roundBet;
        bet.chipsLeft = p.stack;
        bet.timedOut = timedOut;
        bet.automatic = automatic;

        // `live` counts players who can still win, `able` those who can still bet. All-in players
        // are in the first count but not the second.
        int live = 0;
        int able = 0;
        for (SeatNo s = 1; s <= kSeatCount; ++s) {
            live += At(s).inHand && !At(s).folded ? 1 : 0;
            able += CanAct(At(s)) ? 1 : 0;
        }
        SeatNo next = live > 1 ? NextToAct(seat) : kNoSeat;

        if (live > 1 && next != kNoSeat) {
            bet.nextSeat = next;
            bet.limits = LimitsFor(next);
            toAct_ = next;
            events.push_back(std::move(bet));
        } else {
            // The betting round is over: return what nobody called, rebuild the pots.
            bet.roundClosed = true;
            const auto contributions = Contributions();
            // If one player has put in 300 and the best other total is 200, 100 goes back to him.
            // The sum comes off roundBet as well, because earlier rounds closed with their own
            // unmatched part returned. When the owner is also the player who just acted, the
            // event's figures are corrected too.
            if (const auto uncalled = FindUncalled(contributions)) {
                SeatState& owner = At(uncalled->seat);
                owner.stack += uncalled->amount;
                owner.handBet -= uncalled->amount;
                owner.roundBet -= uncalled->amount;
                bet.putbacks.push_back(Putback{uncalled->seat, owner.player, uncalled->amount});
                if (uncalled->seat == seat) {
                    bet.roundBet = owner.roundBet;
                    bet.chipsLeft = owner.stack;
                }
            }
            // Contributions is called again because the refund has changed handBet; the list made
            // above is out of date.
            bet.pots = BuildPots(Contributions());
            // With fewer than two players able to bet, further rounds would have no choices, so
            // the hand goes straight to its end. The bet's event is added first, to stand before
            // HandFinished.
            if (live == 1 || street_ == Street::River || able < 2) {
                bet.handFinished = true;
                toAct_ = kNoSeat;
                events.push_back(std::move(bet));
                FinishHand(live > 1, events);
                return;
            }
            // Prepares the next round. handBet stays, since it feeds the pots. Folded and all-in
            // players keep their last bet type, while it is cleared for those who can still act.
            for (SeatNo s = 1; s <= kSeatCount; ++s) {
                SeatState& o = At(s);
                if (!o.inHand) {
                    continue;
                }
                o.roundBet = 0;
                o.actedThisRound = false;
                o.levelWhenActed = 0;
                o.needsToAct = CanAct(o);
                if (CanAct(o)) {
                    o.lastType = PKBetType::NONE;
                }
            }
            currentBet_ = 0;
            lastFullRaise_ = BigBlind();
            DealStreet(bet.newCards);
            // At least two players can act here, so a seat is found and the At(next) below has a
            // real seat number.
            next = FirstAfterDealer(true);
            bet.nextSeat = next;
            bet.limits = LimitsFor(next);
            toAct_ = next;
            events.push_back(std::move(bet));
        }

        if (!At(next).leaving) {
            return;
        }
        // He stood up during the hand: fold him now that his turn has come.
        seat = next;
        type = PKBetType::FOLD;
        add = 0;
        timedOut = false;
        automatic = true;
    }
}

// Pays the pots, reports the results and clears the hand. Without a showdown a single live player
// is left, and he takes every pot without a comparison of cards.
void Table::FinishHand(bool showdown, std::vector<TableEvent>& events) {
    if (showdown) {
        // Board cards missing after an early all-in are filled in here; they show up in the
        // finished event's board and not in newCards of a bet.
        while (board_.size() < 5) {
            board_.push_back(boardPlan_[board_.size()]);
        }
    }

    HandFinished finished;
    finished.handNumber = handNumber_;
    finished.board = board_;
    finished.normalFinish = showdown;
    finished.tableChipsBefore = chipsAtHandStart_;

    std::array<HandDescription, kSeatCount + 1> hands{};
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        const SeatState& s = At(seat);
        // A hand that ends before the flop has two cards per player, too few to describe, so
        // category stays ERROR.
        if (!s.inHand || board_.size() + 2 < 5) {
            continue;
        }
        std::vector<Card> cards{s.hole[0], s.hole[1]};
        cards.insert(cards.end(), board_.begin(), board_.end());
        // Seven cards are valued by the evaluator's tables, fewer by the class list.
        hands[static_cast<std::size_t>(seat)] = DescribeHand(cards);
    }

    // Seats from the left of the dealer: the order of winners and of odd chips.
    auto distanceFromDealer = [&](SeatNo seat) { return (seat - dealer_ - 1 + kSeatCount) % kSeatCount; };
    std::array<Chips, kSeatCount + 1> won{};
    for (const Pot& pot : BuildPots(Contributions())) {
        PotResult result;
        result.amount = pot.amount;
        result.eligible = pot.eligible;
        std::vector<SeatNo> winners;
        HandValue best = 0;
        for (const SeatNo seat : pot.eligible) {
            const HandValue v = showdown ? hands[static_cast<std::size_t>(seat)].value : 0;
            // The test for an empty list lets the first seat in even with value 0, which is what
            // each seat has when there is no showdown.
            if (winners.empty() || v > best) {
                winners = {seat};
                best = v;
            } else if (v == best) {
                winners.push_back(seat);
            }
        }
        // With the dealer in seat 3 the order is 4, 5, 1, 2, 3.
        std::sort(winners.begin(), winners.end(),
                  [&](SeatNo a, SeatNo b) { return distanceFromDealer(a) < distanceFromDealer(b); });
        // Each pot needs at least one eligible seat, or this would divide by zero. A pot of 101
        // with three winners gives 33 each and 2 odd chips, so the payouts are 34, 34 and 33.
        const auto n = static_cast<Chips>(winners.size());
        const Chips share = pot.amount / n;
        Chips odd = pot.amount % n;
        for (const SeatNo seat : winners) {
            const Chips amount = share + (odd > 0 ? 1 : 0);
            odd -= odd > 0 ? 1 : 0;
            At(seat).stack += amount;
            won[static_cast<std::size_t>(seat)] += amount;
            result.winners.push_back(PotWinner{seat, At(seat).player, amount});
        }
        finished.pots.push_back(std::move(result));
    }

    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        SeatState& s = At(seat);
        if (!s.inHand) {
            continue;
        }
        PlayerResult r;
        r.seat = seat;
        r.player = s.player;
        r.chipsBefore = s.chipsAtStart;
        // The pots are already paid, so chipsAfter equals chipsBefore minus contributed plus won.
        r.chipsAfter = s.stack;
        r.contributed = s.handBet;
        r.won = won[static_cast<std::size_t>(seat)];
        r.folded = s.folded;
        r.showdown = showdown && !s.folded;
        // Hole cards and hand category are filled in for folded players too; `showdown` tells who
        // really reached the comparison.
        r.hole = s.hole;
        const HandDescription& h = hands[static_cast<std::size_t>(seat)];
        r.category = h.category;
        r.value = h.value;
        if (h.category != PKHandType::ERROR) {
            r.best.assign(h.best.begin(), h.best.end());
        }
        finished.players.push_back(std::move(r));
        // Reset after the values were copied into the result. The role is kept, so Snapshot can
        // still show it until the next hand.
        s.handBet = 0;
        s.roundBet = 0;
        s.inHand = false;
        s.folded = false;
        s.allIn = false;
        s.needsToAct = false;
        s.actedThisRound = false;
        s.levelWhenActed = 0;
        s.lastType = PKBetType::NONE;
    }
    handRunning_ = false;
    toAct_ = kNoSeat;
    currentBet_ = 0;
    // Counted before the leaving players take their stacks away, so it can be compared with
    // chipsAtHandStart_.
    Chips after = 0;
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        after += At(seat).stack;
    }
    finished.tableChipsAfter = after;
    events.push_back(std::move(finished));

    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        SeatState& s = At(seat);
        if (s.occupied && s.leaving) {
            events.push_back(PlayerLeft{seat, s.player, s.stack});
            chipsOut_ += s.stack;
            s = SeatState{};
        }
    }
    assert(CheckChipInvariant().empty());
    assert(after == chipsAtHandStart_);
}

// Collects what the player to act may know for his choice, with his own hole cards and just the
// number of live opponents. The pot is the sum of all handBets, so it includes the current round.
std::optional<Decision> Table::PendingDecision() const {
    if (!handRunning_ || toAct_ == kNoSeat) {
        return std::nullopt;
    }
    const SeatState& p = At(toAct_);
    Decision d;
    d.seat = toAct_;
    d.street = street_;
    d.hole = p.hole;
    d.board = board_;
    d.limits = LimitsFor(toAct_);
    d.stack = p.stack;
    d.roundBet = p.roundBet;
    d.pot = SumHandBets();
    d.bigBlind = BigBlind();
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        if (seat != toAct_ && At(seat).inHand && !At(seat).folded) {
            ++d.opponents;
        }
    }
    return d;
}

// Copies the table's state for display, without hole cards. Limits, board and pots are filled in
// only while a hand runs.
TableSnapshot Table::Snapshot() const {
    TableSnapshot snap;
    snap.handRunning = handRunning_;
    snap.handNumber = handNumber_;
    snap.street = street_;
    snap.dealer = dealer_;
    snap.smallBlindSeat = smallBlindSeat_;
    snap.bigBlindSeat = bigBlindSeat_;
    snap.toAct = ToAct();
    if (handRunning_) {
        snap.limits = LimitsFor(toAct_);
        snap.board = board_;
        std::vector<Contribution> earlier;
        for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
            const SeatState& s = At(seat);
            if (s.inHand) {
                // Pots here cover closed rounds alone, as the current bets appear at the seats.
                // With a handBet of 70 and a roundBet of 30, 40 goes into the pots.
                earlier.push_back(Contribution{seat, s.handBet - s.roundBet, !s.folded});
            }
        }
        snap.pots = BuildPots(earlier);
    }
    for (SeatNo seat = 1; seat <= kSeatCount; ++seat) {
        const SeatState& s = At(seat);
        SeatView& v = snap.seats[static_cast<std::size_t>(seat - 1)];
        v.seat = seat;
        v.occupied = s.occupied;
        v.player = s.player;
        v.chips = s.stack;
        v.inHand = handRunning_ && s.inHand;
        v.folded = s.folded;
        v.allIn = s.allIn;
        v.leaving = s.leaving;
        v.role = s.role;
        v.roundBet = s.roundBet;
        v.handBet = s.handBet;
        // Someone outside the hand has no starting amount for it, so his present stack stands in.
        v.chipsAtHandStart = s.inHand ? s.chipsAtStart : s.stack;
        v.betType = s.lastType;
    }
    return snap;
}

} // namespace Zorvex::Server::Poker
