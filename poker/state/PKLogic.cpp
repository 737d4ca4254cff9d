/*
 * Holds the state of one poker table and moves it on from server replies: a join reply fills it,
 * start, bet and finish replies change it, and the query methods answer from the result. Player
 * records are shared objects keyed by user id in players, while viewers, posViewers, joinWaittings
 * and mainViewer track who is watching or waiting for a seat. A finish reply is parked in
 * pendingFinish_, and its chips and cards reach the records at the next start, finish, buy-in,
 * join or leave. Raw pointers handed out by the queries stay valid only while some container still
 * holds the record.
 */
#include "poker/state/PKLogic.h"

#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/Debug.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Poker {

namespace {

// Not owned. Points to the table constructed last, or null once that one is destroyed.
PKLogic* current = nullptr;

// Gives -1 when there is no session user, a value callers can look up like any other id and simply
// miss.
std::int32_t UserIdOfSession() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Erase(std::vector<std::int32_t>& list, std::int32_t value) { std::erase(list, value); }

template <typename Field>
std::vector<std::int64_t> PotsOf(const Field& pots) {
    return std::vector<std::int64_t>(pots.begin(), pots.end());
}

} // namespace

// The result is a view into the message's own storage, so it must not outlive the message. A null
// list gives nullopt, while a list without cards gives an empty span; callers rely on that
// difference.
CardIdList CardIdsOf(const Core::Proto::ListCardResponseProto* list) {
    if (list == nullptr)
        return std::nullopt;
    const auto& ids = list->CardId();
    return std::span<const std::int32_t>(ids.begin(), ids.size());
}

PKLogic::PKLogic() { current = this; }

PKLogic::~PKLogic() {
    // A new table may be constructed before the old one is destroyed. Without this test the old
    // destructor would unregister the new table.
    if (current == this)
        current = nullptr;
}

PKLogic* PKLogic::Instance() { return current; }

// Returns false before any field is touched when the reply carries no table info. The order
// matters: the resume step needs chipBetInReach from setInfo and the records from setPlayers.
bool PKLogic::init(const Core::Proto::PoKerJoinRoomResponseProto& reply) {
    const Core::Proto::PokerTableInfoResponseProto* info = reply.Info();
    if (info == nullptr)
        return false;
    tableId = reply.RoomId();
    isPlaying = reply.IsPlaying();
    setInfo(*info);
    prevTurnId = -1;
    currentTurnId = reply.TurnPlayerId();
    pots = PotsOf(reply.Pots());
    setCommunityCards(reply.CommunityCards());
    setPlayers(reply);
    if (reply.IsResume() == 1) {
        // The amount to call is the round's highest bet less what the turn player already put in:
        // with a reach of 200 and 50 bet, 150 remains.
        if (const PKPlayerModel* turn = getPlayerById(currentTurnId))
            minBet = SubChips(chipBetInReach, turn->betMoneyInRound);
        // The resumed hand's hole cards belong to the user's record too, so the meter and the bet
        // controls see them.
        if (const CardIdList ids = CardIdsOf(reply.ListCardResume())) {
            if (PKPlayerModel* user = FindMainPlayer())
                user->setCards(*ids);
        }
    }
    return true;
}

void PKLogic::setInfo(const Core::Proto::PokerTableInfoResponseProto& info) {
    dealerPos = info.DealerPosition();
    dealerPlayerId = info.DealerPlayerId();
    smallBlindId = info.SbPlayerId();
    bigBlindId = info.BbPlayerId();
    smallBlind = info.SmallBlind();
    bigBlind = info.BigBlind();
    defaultBuyIn = info.DefaultBuyIn();
    minBuyIn = info.MinBuyIn();
    maxBuyIn = info.MaxBuyIn();
    minRaise = info.MinRaise();
    maxRaise = info.MaxRaise();
    totalTimeRound = info.TotalTimeOut();
    chipBetInReach = info.ChipBetReach();
}

// Replaces the board, whereas newCircle appends to it. A null list leaves the board empty.
void PKLogic::setCommunityCards(const Core::Proto::ListCardResponseProto* cards) {
    cardCommunitys.clear();
    if (const CardIdList ids = CardIdsOf(cards)) {
        for (const std::int32_t id : *ids)
            cardCommunitys.emplace_back(id);
    }
}

void PKLogic::setPlayers(const Core::Proto::PoKerJoinRoomResponseProto& reply) {
    players.clear();
    for (const Core::Proto::PokerPlayerInfoProto& entry : reply.Player()) {
        // Position -1 marks someone without a seat, who goes to the viewer list and gets no
        // record.
        if (entry.Position() == -1) {
            playerToViewer(entry.PlayerId(), true);
            continue;
        }
        // For a repeated id the first entry wins and the later one is logged and dropped.
        if (players.contains(entry.PlayerId())) {
            Host::Debug::LogError("PK: DA TON TAI PLAYER NAY TRONG BAN: PLAYER ID = " +
                                  std::to_string(entry.PlayerId()));
            continue;
        }
        players.emplace(entry.PlayerId(), std::make_shared<PKPlayerModel>(entry));
    }
    // The reply's own watcher flag speaks of the user alone: he watches this table.
    if (reply.IsViwer()) {
        // Passing false keeps the user's seat out of posViewers, so a later join at that position
        // is not sent to the waiting list on his account.
        if (const std::int32_t user = UserIdOfSession(); user != -1)
            playerToViewer(user, false);
    }
}

void PKLogic::startGame(const Core::Proto::PokerStartGameResponseProto& reply) {
    // Last hand's results must land before the blinds are posted, or they would be written over
    // the new hand's chips.
    applyFinishResults();
    onClearTable();
    isFinish = false;
    // onClearTable has just set this flag, so the reset has to follow that call.
    onClear = false;
    isPlaying = true;
    for (auto& [id, record] : players)
        record->startGame();
    dealerPlayerId = reply.DealerPlayerId();
    dealerPos = reply.DealerPosition();
    if (PKPlayerModel* dealer = getPlayerById(dealerPlayerId))
        dealer->role = PKRoleType::DEALER;
    setSmallBlind(reply.SbPlayerId(), smallBlind);
    setBigBlind(reply.BbPlayerId(), bigBlind);
    // In the hand are the players the server deals: those left with at least one big blind after the
    // blinds. A seated player who was not dealt never counts as able to act.
    for (auto& [id, record] : players)
        record->inGame = record->playerEnoughMoney(bigBlind);
    // Opening amount to call. With blinds 50 and 100, a dealer who is also the big blind makes it
    // 50; with any other dealer it is 100.
    minBet = minRaise = dealerPlayerId == reply.BbPlayerId() ? smallBlind : bigBlind;
    maxRaise = bigBlind;
    // CardIdsOf gives nullopt for a null list, so HasListCard has to be tested before the result
    // is dereferenced below. The chip test is the one that set inGame.
    if (!reply.IsViewer() && reply.HasListCard()) {
        PKPlayerModel* user = getMainPlayer();
        if (user != nullptr && user->playerEnoughMoney(bigBlind))
            user->setCards(*CardIdsOf(reply.ListCard()));
    }
    prevTurnId = -1;
    currentTurnId = reply.TurnPlayerId();
    totalTimeRound = reply.TurnTimeOut();
}

void PKLogic::bet(const Core::Proto::PokerBetResponseProto& reply) {
    minBet = reply.MinBet();
    minRaise = reply.MinRaise();
    maxRaise = reply.MaxRaise();
    isNewCircle = reply.NewCircle();
    totalTimeRound = reply.TimeOut();
    // Returned chips are handled before the bet itself, and also when the reply has no bet info.
    for (const Core::Proto::PokerPlayerPutBackInfo& back : reply.PutbackMoney()) {
        if (PKPlayerModel* record = getPlayerById(back.PlayerId()))
            record->setPutBack(back.PutBackPlayerChip());
    }
    const Core::Proto::PokerBetInfoProto* info = reply.BetInfo();
    if (info == nullptr)
        return;
    prevTurnId = info->PlayerId();
    // Recorded before newCircle runs, since that resets the round; in the other order the closing
    // bet would be written onto the next round.
    if (PKPlayerModel* bettor = getPlayerById(info->PlayerId()))
        bettor->setbet(info->AdditionalMoney(), static_cast<PKBetType>(info->TypeBet()));
    else
        Host::Debug::LogError("PK BET: KHONG TIM THAY THAWNG VUA BET: PLAYER ID = " + std::to_string(info->PlayerId()));
    // A finishing bet takes precedence over a new circle: with both flags set, the pots and new
    // cards of this reply are not read.
    if (reply.IsFinish()) {
        currentTurnId = reply.NextPlayerId();
    } else if (isNewCircle) {
        pots = PotsOf(reply.Pots());
        newCircle(reply.NewCards());
    }
}

// Adds to the board, so three cards and one new card make four. A null list leaves the board as it
// is.
void PKLogic::newCircle(const Core::Proto::ListCardResponseProto* cards) {
    if (const CardIdList ids = CardIdsOf(cards)) {
        for (const std::int32_t id : *ids)
            cardCommunitys.emplace_back(id);
    }
    for (auto& [id, record] : players) {
        // Round money is zeroed for everyone, but players who are all in or folded skip the
        // record's own newCircle, so that state carries through the rest of the hand.
        record->betMoneyInRound = 0;
        if (record->prevBetType != PKBetType::ALLIN && record->prevBetType != PKBetType::FOLD)
            record->newCircle();
    }
}

void PKLogic::onClearTable() {
    pots.clear();
    cardCommunitys.clear();
    onClear = true;
}

void PKLogic::finishGame(const Core::Proto::PokerFinishGameResponseProto& reply) {
    // Applies a result still waiting from an earlier hand, which the assignment below would
    // otherwise discard.
    applyFinishResults();
    isFinish = true;
    // Keeps a copy, because the results are read long after the caller's reply may be gone.
    pendingFinish_ = std::make_shared<const Core::Proto::PokerFinishGameResponseProto>(reply);
}

void PKLogic::applyFinishResults() {
    // Emptying the member first means each result is applied once, and further calls return at
    // once. The local pointer keeps the message alive while the card views taken below are in use.
    const auto finish = std::exchange(pendingFinish_, nullptr);
    if (!finish)
        return;
    for (const Core::Proto::PokerLitePlayerInfoProto& entry : finish->Players()) {
        if (PKPlayerModel* record = getPlayerById(entry.PlayerId()))
            record->finish(entry.Chip(), CardIdsOf(entry.Cards()), entry.CardType(), CardIdsOf(entry.BestCards()));
    }
}

// Lowers the flag only; results still parked in pendingFinish_ stay there until the next call that
// applies them.
void PKLogic::doneFinishGame() { isFinish = false; }

void PKLogic::buyIn(const Core::Proto::PokerBuyInResponseProto& reply) {
    // Must come before the new chip total is set, or the finished hand's figure would later
    // overwrite the buy-in.
    applyFinishResults();
    PKPlayerModel* record = getPlayerById(reply.PlayerId());
    if (record == nullptr)
        return;
    record->money = reply.Chip();
    Host::Debug::Log(FormatText("Player {0} buy in {1} chip {2}",
                                {record->nickName, std::to_string(reply.MoneyBuyIn()), std::to_string(reply.Chip())})
                         .value_or(std::string{}));
}

// Returns true when the player is seated directly, false when his position is in posViewers and he
// joins the waiting list, and nullopt when he is already waiting, in which case the player and
// viewer lists stay unchanged.
std::optional<bool> PKLogic::playerJoinTable(const Core::Proto::OtherPlayerJoinRoomResponseProto& reply) {
    applyFinishResults();
    auto record = std::make_shared<PKPlayerModel>(reply);
    bool seated = true;
    if (Contains(posViewers, record->position)) {
        if (!addJoinWaitting(record))
            return std::nullopt;
        seated = false;
    }
    // A waiting player's record is the same object in players and joinWaittings, so a change
    // through one shows in the other. A record already held under this id is replaced.
    players.insert_or_assign(record->userId, record);
    Erase(viewers, record->userId);
    if (mainViewer != nullptr && mainViewer->userId == record->userId)
        mainViewer.reset();
    return seated;
}

bool PKLogic::addJoinWaitting(const Record& record) {
    if (findJoinWaitting(record->userId) != nullptr)
        return false;
    joinWaittings.push_back(record);
    return true;
}

PKPlayerModel* PKLogic::findJoinWaitting(std::int32_t userId) const {
    const auto found = std::find_if(joinWaittings.begin(), joinWaittings.end(),
                                    [userId](const Record& record) { return record->userId == userId; });
    return found != joinWaittings.end() ? found->get() : nullptr;
}

// Both lists go together: once the remembered positions are gone, later joins there are seated
// directly.
void PKLogic::clearJoinWaittings() {
    joinWaittings.clear();
    posViewers.clear();
}

void PKLogic::playerLeaveTable(std::int32_t userId) {
    // Done before the erase so that the leaving player's record still receives its result.
    applyFinishResults();
    players.erase(userId);
    Erase(viewers, userId);
    std::erase_if(joinWaittings, [userId](const Record& record) { return record->userId == userId; });
}

// Lists the user once, however often it is called. His record stays in players until it is removed
// separately, and an id without a record is only listed.
void PKLogic::playerToViewer(std::int32_t userId, bool savePos) {
    if (!Contains(viewers, userId))
        viewers.push_back(userId);
    const auto found = players.find(userId);
    if (found == players.end())
        return;
    if (savePos && !Contains(posViewers, found->second->position))
        posViewers.push_back(found->second->position);
    // Shares ownership, so the user's own record survives its removal from players while he
    // watches.
    if (userId == UserIdOfSession())
        mainViewer = found->second;
}

void PKLogic::removeViewer(std::int32_t userId) { Erase(viewers, userId); }

// Drops the records but keeps the ids in viewers, so playerIsViewer still answers true.
void PKLogic::removeViewersInPlayers() {
    for (const std::int32_t id : viewers)
        players.erase(id);
}

void PKLogic::removePlayer(std::int32_t userId) { players.erase(userId); }

bool PKLogic::playerIsViewer(std::int32_t userId) const { return Contains(viewers, userId); }

void PKLogic::setDealer(std::int32_t userId, std::int32_t position) {
    dealerPos = position;
    dealerPlayerId = userId;
    if (PKPlayerModel* dealer = getPlayerById(userId))
        dealer->role = PKRoleType::DEALER;
}

void PKLogic::setSmallBlind(std::int32_t userId, std::int64_t amount) {
    smallBlindId = userId;
    ApplyBlind(userId, amount, PKRoleType::SMAILBLIND);
}

void PKLogic::setBigBlind(std::int32_t userId, std::int64_t amount) {
    bigBlindId = userId;
    ApplyBlind(userId, amount, PKRoleType::BIGBLIND);
}

void PKLogic::ApplyBlind(std::int32_t userId, std::int64_t amount, PKRoleType role) {
    PKPlayerModel* record = getPlayerById(userId);
    if (record == nullptr)
        return;
    record->role = role;
    // Posting a blind counts chips without counting as an action, hence the NONE type.
    record->setbet(amount, PKBetType::NONE);
}

PKPlayerModel* PKLogic::getPlayerById(std::int32_t userId) const {
    const auto found = players.find(userId);
    return found != players.end() ? found->second.get() : nullptr;
}

// The silent lookup, for callers to whom a missing user is normal, such as one who only watches;
// getMainPlayer logs an error instead.
PKPlayerModel* PKLogic::FindMainPlayer() const { return getPlayerById(UserIdOfSession()); }

PKPlayerModel* PKLogic::getMainPlayer() const {
    PKPlayerModel* user = FindMainPlayer();
    if (user == nullptr)
        Host::Debug::LogError("PK: KHONG TIM THAY MAIN PLAYER");
    return user;
}

PKPlayerModel* PKLogic::getDealerPlayer() const {
    for (const auto& [id, record] : players) {
        if (record->role == PKRoleType::DEALER || record->role == PKRoleType::DEALDER_BIGBLIND)
            return record.get();
    }
    return nullptr;
}

std::vector<PKPlayerModel*> PKLogic::GetPlayersWithRole(PKRoleType role) const {
    std::vector<PKPlayerModel*> out;
    for (const auto& [id, record] : players) {
        if (record->role == role)
            out.push_back(record.get());
    }
    return out;
}

PKPlayerModel* PKLogic::getPlayerBySlot(std::int32_t position) const {
    for (const auto& [id, record] : players) {
        if (record->position == position)
            return record.get();
    }
    return nullptr;
}

std::int32_t PKLogic::getUserIDBySlot(std::int32_t position) const {
    const PKPlayerModel* record = getPlayerBySlot(position);
    return record != nullptr ? record->userId : -1;
}

std::int64_t PKLogic::getTotalPots() const {
    std::int64_t total = 0;
    for (const std::int64_t pot : pots)
        total = AddChips(total, pot);
    return total;
}

bool PKLogic::playerFoldOrAllIn(std::int32_t userId) const {
    const PKPlayerModel* record = getPlayerById(userId);
    return record != nullptr && record->allInOrFoldBetTypeOrPrev();
}

// Players not dealt into the hand are ignored, and with no other player in it the answer is true.
// Without a session the user id is -1, so every record is checked.
bool PKLogic::allOtherFoldOrAllIn() const {
    const std::int32_t user = UserIdOfSession();
    for (const auto& [id, record] : players) {
        if (id != user && record->inGame && !record->allInOrFoldBetTypeOrPrev())
            return false;
    }
    return true;
}

bool PKLogic::allPlayerFoldOrAllIn() const {
    int ableToAct = 0;
    for (const auto& [id, record] : players) {
        // Counts players still able to act and stops at the third: with four in the hand and one
        // folded the result is false, with two folded it is true.
        if (record->inGame && !record->allInOrFoldBetTypeOrPrev() && ++ableToAct >= 3)
            return false;
    }
    return true;
}

bool PKLogic::hasBetTypeInGame(PKBetType type) const {
    // Between hands the records may still carry bet types from the last one, so they are not
    // consulted.
    if (!isPlaying)
        return false;
    return std::any_of(players.begin(), players.end(), [type](const auto& entry) { return entry.second->betType == type; });
}

// Raising needs chips beyond the call: with 200 to call, a stack of 200 gives false and 201 passes
// this test. It also needs an opponent in the hand, neither folded nor all in, with chips left to
// answer.
bool PKLogic::playerCanOnRaise() const {
    const PKPlayerModel* user = FindMainPlayer();
    if (user == nullptr || minBet >= user->money)
        return false;
    return std::any_of(players.begin(), players.end(), [user](const auto& entry) {
        const PKPlayerModel& other = *entry.second;
        // Comparing addresses works because the user's pointer comes from this same map.
        return &other != user && other.inGame && !other.allInOrFoldBetTypeOrPrev() && other.money > 0;
    });
}

} // namespace Poker
