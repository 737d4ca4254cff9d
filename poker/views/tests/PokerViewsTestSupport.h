#pragma once

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "poker/state/PKLogic.h"
#include "poker/views/PKTableAccess.h"
#include "table/ICardGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Poker {
class PKCommunityCards;
class PKPlayer;
class PKPot;
class PKSlot;
} // namespace Poker

namespace PokerViewsTest {

// A table controller stand-in: the dealer anchor, the pot label and the dealer chip's seat.
class FakeTable : public ICardGame, public Poker::PKTableAccess {
public:
    Host::WeakRef<Poker::PKPot> potView;
    std::vector<std::int32_t> dealerAt;
    Poker::PKPot* GetPotView() const override { return potView.Get(); }
    void SetPosD(std::int32_t playerId) override { dealerAt.push_back(playerId); }
};

// The full seat (a slot with its player view and every part) as a template, like the table scene's seats.
const char* SeatTemplateJson();
// The board with five card views.
const char* BoardTemplateJson();

// A world with the table's view types registered, a table object with its dealer anchor and pot label, and a
// current table state (10/20 blinds) to which tests add records.
class Fixture : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A slot built from the seat template at a scene position.
    Poker::PKSlot& AddSlot(const std::string& name, Host::Vec3 position);
    // A record in the table state.
    Poker::PKPlayerModel& AddRecord(std::int32_t id, std::int32_t position, std::int64_t money);
    Poker::PKCommunityCards& AddBoard();

    void Advance(double seconds) { Seconds(seconds, 0.02f); }

    FakeTable* table = nullptr;
    Poker::PKPot* pot = nullptr;
    std::unique_ptr<Poker::PKLogic> logic;
};

// Text of a label under `root` at a path.
std::string TextAt(Host::GameObject& root, const std::string& path);
Host::GameObject& ObjectAt(Host::GameObject& root, const std::string& path);

} // namespace PokerViewsTest
