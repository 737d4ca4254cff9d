#pragma once

#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "link/TypedHandler.h"
#include "poker/state/PKLogic.h"
#include "poker/views/PKTableAccess.h"
#include "table/ICardGame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Core::Proto {
class ChatResponseBean;
class LeaveRoomResponseProto;
class OtherPlayerJoinRoomResponseProto;
class OtherPlayerLeaveRoomResponseProto;
class PoKerJoinRoomResponseProto;
class PokerBetInfoProto;
class PokerBetResponseProto;
class PokerBuyInResponseProto;
class PokerFinishGameResponseProto;
class PokerStartGameResponseProto;
} // namespace Core::Proto

namespace Host {
class ComponentBinding;
class Transform;
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

namespace Poker {

class PKCommunityCards;
class PKHandWin;
class PKMainPlayer;
class PKPlayer;
class PKPot;
class PKSlot;

// The poker table controller: the scene's one table game. Enabled, it registers the table's messages on
// command 61, clears the table and asks for the room (or for the game being resumed); the room information
// builds the table state and seats everybody, and afterwards every table message is applied to the state
// and played out on the seat and table views as a timed routine: a hand's start and deal, bets and new
// betting rounds, the finish, buy-ins, stand-ups and leaving. The routines run side by side on this object.
class PKGame : public ICardGame, public PKTableAccess {
public:
    // Binds the template data of the component.
    static void Bind(PKGame& c, Host::ComponentBinding& b);

    using Action = std::function<void()>;

    // Table state of the current table; rebuilt on every room-information reply.
    std::unique_ptr<PKLogic> logic;
    // The dealer chip.
    Host::WeakRef<Host::Transform> tranD;
    // The five seat slots in screen order; slot 0 is the user's own place.
    std::vector<Host::WeakRef<PKSlot>> slots;
    Host::WeakRef<PKPot> pot;
    Host::WeakRef<PKCommunityCards> communityCards;
    Host::WeakRef<PKHandWin> handWin;
    // Black cover over the table while it loads.
    Host::WeakRef<Host::Ui::Image> imgBlack;
    Host::WeakRef<Host::Ui::Text> txtRoomInfo;
    Host::WeakRef<Host::Ui::Text> txtStakeInfo;
    // Seated player id -> the slot he occupies; absent until the table is first built.
    std::optional<std::map<std::int32_t, Host::WeakRef<PKSlot>>> dicSlots;
    // Run once the server confirmed that the user left the table.
    Action callBackLeaveGame;
    // Run at the start of every hand finish.
    Action callbackFinishGame;
    // A finish has completed and no hand has started since: the delayed clear is armed.
    bool onFinishGame = false;
    // The table has been built from a room-information reply.
    bool onInitGame = false;
    Host::RoutineHandle clearTableRoutine;

    // Seconds of the delayed table clear after a finish.
    static constexpr float kClearTableDelay = 10.0f;

    // ---- life cycle and registrations
    void RegisterCallback() override;
    void UnRegisterCallback() override;
    void OnInit() override;
    void OnClearTable() override;
    void OnClear() override;

    // ---- shared operations
    void SetCallbackFinish(Action callback) { callbackFinishGame = std::move(callback); }
    PKSlot* GetPKSlotWithId(std::int32_t playerId) const;
    // The user's own seat view, when the user is seated.
    PKMainPlayer* getMainPlayer() const;
    void SetPosD(std::int32_t playerId) override;
    PKPot* GetPotView() const override { return pot.Get(); }
    Host::Transform* GetTranDealer() const { return tranDealer.Get(); }
    void OnPlayerChatResponse(const Core::Proto::ChatResponseBean& reply);
    void OnJoinButtonSlots();

    // ---- server handlers (command 61); each answers false so later handlers of the pair still run
    bool OnGetRoomInfoResponse(const Core::Proto::PoKerJoinRoomResponseProto& reply, int errorCode);
    void OnGetRoomInfoFailed(const Link::HandlerFailure& failure);
    bool OnOtherPlayerJoinResponse(const Core::Proto::OtherPlayerJoinRoomResponseProto& reply, int errorCode);
    bool OnJoinViewerToPlayerResponse(int errorCode);
    bool OnOtherPlayerLeaveResponse(const Core::Proto::OtherPlayerLeaveRoomResponseProto& reply, int errorCode);
    bool OnLeaveTableResponse(const Core::Proto::LeaveRoomResponseProto& reply, int errorCode);
    bool OnStartGameResponse(const Core::Proto::PokerStartGameResponseProto& reply, int errorCode);
    bool OnBetResponse(const Core::Proto::PokerBetResponseProto& reply, int errorCode);
    bool OnFinishResponse(const Core::Proto::PokerFinishGameResponseProto& reply, int errorCode);
    bool OnBuyInResponse(const Core::Proto::PokerBuyInResponseProto& reply, int errorCode);

    // ---- join and resume
    // Builds the table from a room-information reply (nullptr: the join failed).
    void OnInitJoin(const Core::Proto::PoKerJoinRoomResponseProto* reply, int errorCode);
    void OnInitGame(const Core::Proto::PoKerJoinRoomResponseProto& reply);

    // ---- seat placement
    void AddPlayerToSlots(std::int32_t id, std::int32_t pos);
    void InitPlayerInTable(const PKPlayerModel& record);
    void OnPlayerJoinTable(IPlayerModel& playerModel) override;
    void OnPlayerLeaveTable(std::int32_t id) override;
    void OnJoinWaittingPlayers();
    int GetIndexSlotWithPot(std::int32_t pos) const;
    void OnPlayerJoinSlot(std::int32_t id, int index);
    PKSlot* GetPKSlot(int index) const;
    // The slot index of `other` when the user sits at `mainPos`, and the label of slot `index`.
    static int CalculatorIndexSlot(std::int32_t mainPos, std::int32_t other);
    static std::int32_t CalculatorPosSlot(std::int32_t mainPos, int index);

    // ---- hand start, bets, turns
    void OnDealCards(std::vector<IPlayer*> players, int totalCards, float timeToPlayer, float timeNewCircle) override;
    void OnFinishDealCard() override;
    void WithdrawCardUIAndClearTable();
    void OnTurn(std::int32_t id, float timeGone);
    void OnBet(const Core::Proto::PokerBetInfoProto& betInfo);
    void OnGetAllPots(const std::vector<std::int64_t>& pots);
    // The length of a turn ring: the table's turn time less 2 s, never below 0.1 s.
    float TurnLength() const;

    // ---- buy-ins, stand-up and leaving
    void RequestLeaveTable(bool isToViewer, Action callback);
    bool MainCanStandUp() const;
    void OnLeaveTable() override;

protected:
    void OnDestroy() override;

private:
    PKPlayer* getPlayer(std::int32_t id) const;
    bool UserIsSeated() const;
    void OnSetTotalPot(const std::vector<std::int64_t>& pots);
    // The pot label drops by a payout, never below 0.
    void DropPot(std::int64_t amount);
    void OnInitPlayers();
    void RequestGetInfoTable();
    void ShowMessErrorCode(int errorCode);
    void BackToHome();
    void RequestLeaveAndShowErrorCode(int errorCode);
    void RequestLeaveAndShowErrorCodeCatch(const std::string& text);
    void MainToViewer();
    void RemoveCallbacks();
    std::vector<std::pair<int, OnMessageResponse>> Handlers();

    Host::Routine OnWaitingStartGame(std::shared_ptr<const Core::Proto::PokerStartGameResponseProto> reply);
    Host::Routine OnWaitingBet(std::shared_ptr<const Core::Proto::PokerBetResponseProto> reply);
    Host::Routine OnWaitingNewRound(std::shared_ptr<const Core::Proto::PokerBetResponseProto> reply);
    Host::Routine OnWaitingFinishGame(std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> reply);
    Host::Routine OnWaittingClearTableWhenNotStartGame();
    Host::Routine OnWaitingOtherLeaveTable(std::int32_t id);
    Host::Routine OnWaittingBuyIn(std::shared_ptr<const Core::Proto::PokerBuyInResponseProto> reply);
    Host::Routine IeLeaveGame();

    // The finish's payouts and reveal; the routine around them always runs the closing step.
    Host::Routine FinishBody(std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> reply,
                             std::uint64_t hand);
    void FinishClosing(std::uint64_t hand);
    // The closing step of the open finish: the seats of those who stood up go, the user short of a big blind
    // is offered his buy-in, held seats are free again; with `armClear` the delayed table clear starts.
    void CloseFinish(bool armClear);
    // The finish's final chips, cards and hands on the records, as the finish arrives.
    void Reveal(const Core::Proto::PokerFinishGameResponseProto& reply);
    // Seats the server keeps for a player who left during the running hand: no join button until it ends.
    void HoldSeatOf(std::int32_t id);
    bool SeatHeld(const PKSlot& slot) const;
    // Another seated player than `id` occupies the slot.
    bool SlotTakenByOther(const PKSlot& slot, std::int32_t id) const;
    void ReleaseHeldSeats();
    // Logs what each seat shows as a hand starts: the player it holds, his money label, whether he has acted
    // yet, his name label; or free.
    void LogSeats() const;

    bool registered_ = false;
    bool chatListening_ = false;
    // Counts hand starts, so a finish still playing when the next hand starts leaves the new hand alone.
    std::uint64_t handSerial_ = 0;
    // A hand runs on the server: from its start message to its finish message.
    bool handRunning_ = false;
    // The finish whose closing step has not run yet.
    std::shared_ptr<const Core::Proto::PokerFinishGameResponseProto> openFinish_;
    // Positions of seats left during the running hand, which the server frees only when the hand ends.
    std::set<std::int32_t> heldPositions_;
    // A leave or stand-up request is waiting for its reply.
    bool leavePending_ = false;
};

} // namespace Poker
