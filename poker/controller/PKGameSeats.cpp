// Seat placement: while the user is seated the table is turned so that he sits in slot 0 and the others
// follow in ascending position; while he watches each slot shows the position on its label.
#include "poker/controller/PKGame.h"

#include "framework/UserProfile.h"
#include "host/core/Debug.h"
#include "link/GameManagerClient.h"
#include "messages/CardGame.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKSlot.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"
#include "table/IPlayerCommon.h"
#include "table/TextCurrency.h"
#include "table/ITimer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Poker {

namespace {

// Table positions run from 1 to 5 and slot indexes from 0 to 4. The helpers below convert between
// the two.
constexpr int kSlotCount = 5;

std::int32_t UserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

bool ValidPosition(std::int32_t pos) { return pos >= 1 && pos <= kSlotCount; }

} // namespace

// Counts the seats from the user to the other player, wrapping at the end. With the user at 4,
// position 2 gives -2, then 3 after adding five; his own position gives 0. Both positions must be
// valid, which callers check first.
int PKGame::CalculatorIndexSlot(std::int32_t mainPos, std::int32_t other) {
    int index = other - mainPos;
    if (other < mainPos)
        index += kSlotCount;
    return index == kSlotCount ? 0 : index;
}

// The reverse of CalculatorIndexSlot: with the user at 4, index 3 gives 7 mod 5, position 2. A
// remainder of 0 stands for the last position, so index 1 gives 5.
std::int32_t PKGame::CalculatorPosSlot(std::int32_t mainPos, int index) {
    const std::int32_t label = (mainPos + index) % kSlotCount;
    return label == 0 ? kSlotCount : label;
}

// Places a player in one of three ways. With the user seated, the slot is relative to him; if the
// player is the user, the whole table is laid out again; while the user only watches, the slot
// with the matching label is taken. A position outside 1 to 5 is logged and nothing moves.
void PKGame::AddPlayerToSlots(std::int32_t id, std::int32_t pos) {
    if (!dicSlots)
        dicSlots.emplace();
    if (!logic)
        return;
    if (!ValidPosition(pos)) {
        Host::Debug::LogError("PK: POSITION OUT OF RANGE: PLAYER " + std::to_string(id) + " POSITION " +
                              std::to_string(pos));
        return;
    }
    const std::int32_t user = UserId();
    if (dicSlots->contains(user)) {
        // The user's position is the origin for everyone else, so without a valid one the newcomer
        // cannot be placed.
        const PKPlayerModel* main = logic->getPlayerById(user);
        if (main == nullptr) {
            Host::Debug::LogError("PK: USER SEATED WITHOUT RECORD, PLAYER " + std::to_string(id) + " NOT PLACED");
            return;
        }
        if (!ValidPosition(main->position)) {
            Host::Debug::LogError("PK: USER POSITION OUT OF RANGE: " + std::to_string(main->position));
            return;
        }
        OnPlayerJoinSlot(id, CalculatorIndexSlot(main->position, pos));
        return;
    }
    if (id == user) {
        // Sitting down turns the table, so every player may change slots. The old slots and their
        // map are emptied before all records are placed again, the user's own included.
        for (const auto& [seated, slot] : *dicSlots) {
            if (slot)
                slot->OnClear();
        }
        dicSlots.emplace();
        // Ids and positions are copied first, so the placing below does not depend on an iterator
        // into logic->players.
        std::vector<std::pair<std::int32_t, std::int32_t>> places;
        for (const auto& [recordId, record] : logic->players)
            places.emplace_back(record->userId, record->position);
        for (const auto& [recordId, position] : places) {
            if (!ValidPosition(position)) {
                Host::Debug::LogError("PK: POSITION OUT OF RANGE: PLAYER " + std::to_string(recordId) +
                                      " POSITION " + std::to_string(position));
                continue;
            }
            OnPlayerJoinSlot(recordId, CalculatorIndexSlot(pos, position));
        }
        // The labels follow the turned table: with the user at 4, slots 0 to 4 carry positions 4,
        // 5, 1, 2, 3.
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (slots[i])
                slots[i]->SetPosition(CalculatorPosSlot(pos, i));
        }
        return;
    }
    if (!logic->players.empty())
        OnPlayerJoinSlot(id, GetIndexSlotWithPot(pos));
}

// The slot is bound to the record held by logic and not to the one passed in, which may be
// short-lived.
void PKGame::InitPlayerInTable(const PKPlayerModel& record) {
    AddPlayerToSlots(record.userId, record.position);
    if (PKSlot* slot = GetPKSlotWithId(record.userId)) {
        if (PKPlayerModel* bound = logic->getPlayerById(record.userId))
            slot->InitPlayer(bound);
    }
}

// Finds the slot by its label, since the labels stay turned after the user has once been seated.
// With no match it falls back to the plain order, position 3 to slot 2.
int PKGame::GetIndexSlotWithPot(std::int32_t pos) const {
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (slots[i] && slots[i]->position == pos)
            return i;
    }
    return pos - 1;
}

// Null covers both an index outside the table and a slot that has gone, so callers need one test.
PKSlot* PKGame::GetPKSlot(int index) const {
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return nullptr;
    return slots[index].Get();
}

void PKGame::OnPlayerJoinSlot(std::int32_t id, int index) {
    PKSlot* slot = GetPKSlot(index);
    if (slot == nullptr || !logic)
        return;
    PKPlayerModel* record = logic->getPlayerById(id);
    if (record == nullptr)
        return;
    // The new slot is filled before the old one is given up. If both are the same slot, nothing is
    // cleared and only the map entry is renewed, so each player keeps one entry.
    slot->InitPlayer(record);
    if (dicSlots) {
        if (const auto held = dicSlots->find(id); held != dicSlots->end()) {
            // His old seat is cleared unless another player took it meanwhile (a bot that left one seat and
            // came back on another in the same frame).
            if (held->second && held->second.Get() != slot && !SlotTakenByOther(*held->second, id))
                held->second->OnClear();
            dicSlots->erase(held);
        }
        (*dicSlots)[id] = Host::WeakRef<PKSlot>(*slot);
    }
}

// Two ids can point to one slot for a while, when a newcomer is placed before the leaver's entry
// is removed. The slots are compared by address.
bool PKGame::SlotTakenByOther(const PKSlot& slot, std::int32_t id) const {
    if (!dicSlots)
        return false;
    for (const auto& [other, held] : *dicSlots) {
        if (other != id && held && held.Get() == &slot)
            return true;
    }
    return false;
}

void PKGame::OnPlayerJoinTable(IPlayerModel& playerModel) {
    ICardGame::OnPlayerJoinTable(playerModel);
    if (!logic)
        return;
    const std::int32_t id = playerModel.userId;
    // The user's own sit-down binds every seat again, which empties the turn ring: note whose it is.
    std::optional<std::pair<std::int32_t, float>> ring;
    if (id == UserId() && dicSlots) {
        for (const auto& [seated, held] : *dicSlots) {
            PKPlayer* view = held ? held->GetPlayer() : nullptr;
            if (view != nullptr && view->timer && view->timer->isTurn)
                ring.emplace(seated, view->timer->currentTime);
        }
    }
    AddPlayerToSlots(id, playerModel.position);
    // The passed model may be a temporary, as in OnOtherPlayerJoinResponse, so the slot is given
    // the record that logic keeps.
    PKPlayerModel* record = logic->getPlayerById(id);
    if (PKSlot* slot = GetPKSlotWithId(id); slot != nullptr && record != nullptr)
        slot->PlayerJoinTable(record);
    // The rest redraws the table and is needed only when the user himself sat down; another
    // player's arrival moves nobody.
    if (id != UserId() || !dicSlots)
        return;
    // Slots that nobody holds after the turn are cleared, so that nothing from the watching layout
    // stays on them.
    for (const Host::WeakRef<PKSlot>& slot : slots) {
        if (!slot)
            continue;
        bool taken = false;
        for (const auto& [seated, held] : *dicSlots)
            taken = taken || held.Get() == slot.Get();
        if (!taken)
            slot->OnClear();
    }
    // The dealer may now sit in another slot, so his marker is placed again.
    if (dicSlots->contains(logic->dealerPlayerId))
        SetPosD(logic->dealerPlayerId);
    // The other seats are bound once more to their records. The user is skipped, as
    // PlayerJoinTable has just handled him.
    for (const auto& [seated, held] : *dicSlots) {
        if (seated == id || !held)
            continue;
        if (PKPlayerModel* other = logic->getPlayerById(seated))
            held->InitPlayer(other);
    }
    if (pot)
        OnSetTotalPot(logic->pots);
    // The ring was noted by player id, so it follows him to his new slot and resumes with the time
    // already gone instead of a full turn.
    if (ring) {
        if (PKPlayer* view = getPlayer(ring->first))
            view->OnTurn(ring->second, TurnLength());
    }
}

void PKGame::OnPlayerLeaveTable(std::int32_t id) {
    ICardGame::OnPlayerLeaveTable(id);
    if (dicSlots) {
        if (const auto held = dicSlots->find(id); held != dicSlots->end()) {
            const Host::WeakRef<PKSlot> slot = held->second;
            if (id == UserId()) {
                GameManagerClient::Instance()->UpdateMoneyRequest();
            }
            // A player who took the seat in the meantime (the server refills a seat in the frame its player
            // leaves) keeps it: only the leaver's entry goes.
            if (slot && !SlotTakenByOther(*slot, id)) {
                slot->PlayerLeaveTable();
                slot->OnClear();
                // The leaver's own entry is still in the map at this point. When the user himself
                // leaves, this test therefore fails and the join buttons come later, from
                // OnJoinButtonSlots.
                if (!dicSlots->contains(UserId()) && !SeatHeld(*slot))
                    slot->OnJoinButton(true);
            }
            dicSlots->erase(id);
        }
    }
    // Later deals and pot collections skip him. As this erases from playingPlayers, it must not be
    // called from a loop over that map.
    if (playingPlayers)
        playingPlayers->erase(id);
}

// Marks a leaver's seat as taken until the hand closes, if he was playing in it. It reads his
// record, so it has to run before logic removes him. The position is stored and not the slot
// index, so the hold stays right when the table turns.
void PKGame::HoldSeatOf(std::int32_t id) {
    if (!handRunning_ || !logic)
        return;
    if (const PKPlayerModel* record = logic->getPlayerById(id); record != nullptr && record->inGame)
        heldPositions_.insert(record->position);
}

bool PKGame::SeatHeld(const PKSlot& slot) const { return heldPositions_.contains(slot.position); }

void PKGame::ReleaseHeldSeats() {
    if (heldPositions_.empty())
        return;
    // Emptied first, so SeatHeld already answers false when the buttons are offered. A user with a
    // pending leave gets his buttons when the reply comes.
    heldPositions_.clear();
    // A watcher may take the seats now.
    if (dicSlots && !UserIsSeated() && !leavePending_)
        OnJoinButtonSlots();
}

// Writes one line with an entry per slot: position, holder id, shown money, acted flag and name,
// such as ;3,42,1500,0,Name. A free seat reads ;2,join and one with neither panel active ;2,-. The
// money and name are read from the screen, not from the records.
void PKGame::LogSeats() const {
    std::vector<std::pair<std::int32_t, std::string>> seats;
    for (const Host::WeakRef<PKSlot>& slot : slots) {
        if (!slot)
            continue;
        std::string shown = "-";
        const Host::GameObject* panel = slot->panelPlayer.Get();
        const PKPlayer* view = slot->GetPlayer();
        if (panel != nullptr && panel->activeInHierarchy() && view != nullptr) {
            // The question mark stays when a player panel is visible but no map entry points to
            // its slot.
            std::string holder = "?";
            // Whether he has acted in the hand already (a bet that came before this line changed his money).
            std::string acted = "0";
            if (dicSlots) {
                for (const auto& [id, held] : *dicSlots) {
                    if (held.Get() != slot.Get())
                        continue;
                    holder = std::to_string(id);
                    const PKPlayerModel* record = logic ? logic->getPlayerById(id) : nullptr;
                    if (record != nullptr && record->betType != PKBetType::NONE)
                        acted = "1";
                }
            }
            // Each link may be missing; its field is then left empty, so the number of fields
            // stays the same.
            const IPlayerCommon* common = view->commons.Get();
            const Host::Ui::Text* name = common != nullptr ? common->txtNickname.Get() : nullptr;
            const TextCurrency* money = common != nullptr ? common->txtMoney.Get() : nullptr;
            const Host::Ui::Text* amount = money != nullptr ? money->txtValue.Get() : nullptr;
            shown = holder + "," + (amount != nullptr ? amount->text() : std::string{}) + "," + acted + "," +
                    (name != nullptr ? name->text() : std::string{});
        } else if (const Host::GameObject* join = slot->panelJoin.Get(); join != nullptr && join->activeInHierarchy()) {
            shown = "join";
        }
        seats.emplace_back(slot->position, std::move(shown));
    }
    // Sorted by position, so the line reads the same however the table is turned.
    std::sort(seats.begin(), seats.end());
    std::string line = "PK: SEATS AT HAND START";
    for (const auto& [position, shown] : seats)
        line += ";" + std::to_string(position) + "," + shown;
    Host::Debug::Log(line);
}

void PKGame::OnJoinWaittingPlayers() {
    if (!logic || logic->joinWaittings.empty())
        return;
    // Walks a copy, since seating players may touch the waiting list. The list is emptied once all
    // have been handled.
    const std::vector<PKLogic::Record> waiting = logic->joinWaittings;
    for (const PKLogic::Record& record : waiting) {
        if (record)
            OnPlayerJoinTable(*record);
    }
    logic->clearJoinWaittings();
}

bool PKGame::OnOtherPlayerJoinResponse(const Core::Proto::OtherPlayerJoinRoomResponseProto& reply, int errorCode) {
    Host::Debug::Log("Response other join");
    if (!onInitGame)
        return false;
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: OTHER PLAYER JOIN: " + std::to_string(errorCode));
        return false;
    }
    try {
        // Three outcomes: no value means the player is already waiting, true seats him now, and
        // false leaves the table as it is. Waiting players are seated by OnJoinWaittingPlayers at
        // the next start.
        const std::optional<bool> seated = logic->playerJoinTable(reply);
        if (!seated) {
            Host::Debug::LogError("PK: PLAYER ALREADY WAITING FOR A SEAT: " + std::to_string(reply.PlayerId()));
            return false;
        }
        if (*seated) {
            PKPlayerModel joined(reply);
            OnPlayerJoinTable(joined);
        }
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: OTHER PLAYER JOIN FAILED: ") + e.what());
    }
    return false;
}

bool PKGame::OnOtherPlayerLeaveResponse(const Core::Proto::OtherPlayerLeaveRoomResponseProto& reply, int errorCode) {
    if (!onInitGame)
        return false;
    if (errorCode != 0) {
        Host::Debug::LogError("POKER: OTHER PLAYER LEAVE: " + std::to_string(errorCode));
        return false;
    }
    try {
        Host::Debug::Log(std::string("player is viewer ") + (reply.IsViewer() ? "True" : "False"));
        const std::int32_t id = reply.PlayerId();
        // The order matters: the seat is held while the record still exists, then the record goes,
        // and the view follows at the end of the frame.
        auto leave = [this, id] {
            // Gone during the running hand: the server keeps his seat until the hand ends.
            HoldSeatOf(id);
            logic->playerLeaveTable(id);
            StartCoroutine(OnWaitingOtherLeaveTable(id));
        };
        if (!reply.IsViewer()) {
            leave();
        } else if (dicSlots) {
            // A seated player who turns viewer while a finish is shown keeps his seat until
            // CloseFinish walks the viewers. At any other time he leaves like someone quitting the
            // room.
            if (logic->isFinish && dicSlots->contains(id))
                logic->playerToViewer(id, true);
            else
                leave();
        }
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("POKER: OTHER PLAYER LEAVE FAILED: ") + e.what());
    }
    return false;
}

Host::Routine PKGame::OnWaitingOtherLeaveTable(std::int32_t id) {
    // His record was removed before this wait, so one found afterwards comes from a new join.
    co_await Host::WaitForEndOfFrame();
    // Back at the table within the frame (his join came after the leave): his new seat stays.
    if (logic && logic->getPlayerById(id) != nullptr)
        co_return;
    OnPlayerLeaveTable(id);
}

} // namespace Poker
