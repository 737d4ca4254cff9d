#pragma once

#include "poker/PKCardModel.h"
#include "poker/state/PKPlayerModel.h"
#include "poker/state/PKTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Core::Proto {
class ListCardResponseProto;
class OtherPlayerJoinRoomResponseProto;
class PoKerJoinRoomResponseProto;
class PokerBetResponseProto;
class PokerBuyInResponseProto;
class PokerFinishGameResponseProto;
class PokerStartGameResponseProto;
class PokerTableInfoResponseProto;
} // namespace Core::Proto

namespace Poker {

// The card ids of a message's card list; none for an absent list.
CardIdList CardIdsOf(const Core::Proto::ListCardResponseProto* list);

// The client's model of the one poker table the user is at. The server decides everything: the model
// records what the table messages say and, between two messages, moves the chips of the blinds and of the
// reported bets. The newest state is the current one (Instance), read by the views and controls.
//
// Records are shared between `players`, `joinWaittings` and `mainViewer` (one player may be in all of
// them); callers observe them through plain pointers for the message being played out.
class PKLogic {
public:
    using Record = std::shared_ptr<PKPlayerModel>;

    // Makes the new state the current one.
    PKLogic();
    // A current state that goes away leaves no current state behind.
    ~PKLogic();
    PKLogic(const PKLogic&) = delete;
    PKLogic& operator=(const PKLogic&) = delete;

    // The current table state, or nullptr.
    static PKLogic* Instance();

    // Every player with a record: the seated ones, and those who stood up during a finish until it ends.
    std::map<std::int32_t, Record> players;
    // Watchers' user ids, including players who stood up.
    std::vector<std::int32_t> viewers;
    // Seat positions still held by players who stood up during a finish.
    std::vector<std::int32_t> posViewers;
    std::vector<std::int64_t> pots;
    std::int32_t tableId = -1;
    // A hand is in progress or has been played since this state was built.
    bool isPlaying = false;
    float totalTimeRound = 0;
    std::int64_t minBuyIn = 0;
    std::int64_t maxBuyIn = 0;
    std::int64_t defaultBuyIn = 0;
    std::int32_t dealerPos = -1;
    std::int32_t dealerPlayerId = 0;
    std::int32_t smallBlindId = 0;
    std::int32_t bigBlindId = 0;
    // The bet to reach in the betting round, as the table information states it.
    std::int64_t chipBetInReach = 0;
    // The last bettor; -1 after a join and after a hand's start.
    std::int32_t prevTurnId = 0;
    std::int32_t currentTurnId = -1;
    std::int64_t maxRaise = 0;
    std::int64_t minRaise = 0;
    // Chips the player to act must add to call; 0 or less means he may check.
    std::int64_t minBet = 0;
    std::int64_t bigBlind = 0;
    std::int64_t smallBlind = 0;
    // The finish of a hand is being played out.
    bool isFinish = false;
    bool onClear = false;
    // The latest bet reply opened a new betting round.
    bool isNewCircle = false;
    // The user's own record while the user has stood up to watch.
    Record mainViewer;
    // The community cards in the order they were dealt.
    std::vector<PKCardModel> cardCommunitys;
    // Players who sat down on a seat still held by a player who stood up; seated at the next hand's start.
    // In the order they joined.
    std::vector<Record> joinWaittings;

    // Builds the state from a room-information reply. False, with nothing changed, when the reply lacks
    // the table information.
    [[nodiscard]] bool init(const Core::Proto::PoKerJoinRoomResponseProto& reply);
    void setInfo(const Core::Proto::PokerTableInfoResponseProto& info);
    void setCommunityCards(const Core::Proto::ListCardResponseProto* cards);
    void setPlayers(const Core::Proto::PoKerJoinRoomResponseProto& reply);

    // A hand's start: blinds posted, roles given, the user's hole cards taken; only the players dealt in
    // (at least one big blind left after the blinds) are marked in the hand.
    void startGame(const Core::Proto::PokerStartGameResponseProto& reply);
    // A bet reply without error: limits, put-backs, the bet, and a new betting round when it opens one.
    void bet(const Core::Proto::PokerBetResponseProto& reply);
    void newCircle(const Core::Proto::ListCardResponseProto* cards);
    void onClearTable();
    // A hand's finish: isFinish raised; the players' results wait for applyFinishResults, so that the
    // seats show the old money while the last bets fly to the pot.
    void finishGame(const Core::Proto::PokerFinishGameResponseProto& reply);
    // Gives each listed player's record his result (money, cards, hand) once. The next hand's start and a
    // buy-in apply a finish still waiting first: they come after it, and their chips must not be overwritten
    // by the finish's older count.
    void applyFinishResults();
    void doneFinishGame();
    void buyIn(const Core::Proto::PokerBuyInResponseProto& reply);

    // Another player sits down: true when he can be seated at once, false when he waits for a held seat,
    // none when he is already waiting (the message is refused and the state keeps what it had).
    [[nodiscard]] std::optional<bool> playerJoinTable(const Core::Proto::OtherPlayerJoinRoomResponseProto& reply);
    // False, adding nothing, when the user id is already waiting.
    [[nodiscard]] bool addJoinWaitting(const Record& record);
    // The waiting joiner with this id, or nullptr.
    PKPlayerModel* findJoinWaitting(std::int32_t userId) const;
    void clearJoinWaittings();
    void playerLeaveTable(std::int32_t userId);
    void playerToViewer(std::int32_t userId, bool savePos);
    void removeViewer(std::int32_t userId);
    void removeViewersInPlayers();
    void removePlayer(std::int32_t userId);
    bool playerIsViewer(std::int32_t userId) const;
    void setDealer(std::int32_t userId, std::int32_t position);
    void setSmallBlind(std::int32_t userId, std::int64_t amount);
    void setBigBlind(std::int32_t userId, std::int64_t amount);

    PKPlayerModel* getPlayerById(std::int32_t userId) const;
    // The user's record; logs an error and gives nullptr when the user has none.
    PKPlayerModel* getMainPlayer() const;
    PKPlayerModel* player() const { return getMainPlayer(); }
    PKPlayerModel* getMainViewer() const { return mainViewer.get(); }
    PKPlayerModel* getDealerPlayer() const;
    std::vector<PKPlayerModel*> GetPlayersWithRole(PKRoleType role) const;
    PKPlayerModel* getPlayerBySlot(std::int32_t position) const;
    std::int32_t getUserIDBySlot(std::int32_t position) const;
    std::int64_t getTotalPots() const;
    bool playerFoldOrAllIn(std::int32_t userId) const;
    // No record but the user's is in the hand and able to act.
    bool allOtherFoldOrAllIn() const;
    // At most two players in the hand can still act.
    bool allPlayerFoldOrAllIn() const;
    bool hasBetTypeInGame(PKBetType type) const;
    bool playerCanOnRaise() const;

private:
    // The finish whose results the records have not taken yet.
    std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> pendingFinish_;
    // The user's record without the missing-record log.
    PKPlayerModel* FindMainPlayer() const;
    // Gives the blind's role and posts it as a bet of type NONE.
    void ApplyBlind(std::int32_t userId, std::int64_t amount, PKRoleType role);
};

} // namespace Poker
