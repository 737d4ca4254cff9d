// The table agrees with the server hand after hand: a guest watches, plays, stands up and sits again at a bot
// table where bots leave and others take their seats at once, and at every hand start each seat the client
// shows (its log of the seats' labels) is compared with the seats the server logs for that hand.
#include "tests/e2e/EndToEnd.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

// What one seat holds at a hand start: nobody (an empty player), or a player with chips and name. A player
// who had acted already when the client wrote its line (a fast first bet) is compared without his chips.
struct SeatState {
    std::string player;
    std::int64_t chips = 0;
    std::string name;
    bool acted = false;
    friend bool operator==(const SeatState& a, const SeatState& b) {
        return a.player == b.player && a.name == b.name && (a.acted || b.acted || a.chips == b.chips);
    }
};
using Seats = std::map<int, SeatState>;

std::string Describe(const Seats& seats) {
    std::ostringstream out;
    for (const auto& [position, seat] : seats) {
        out << " " << position << "=";
        if (seat.player.empty())
            out << "free";
        else
            out << seat.player << "/" << seat.chips << (seat.acted ? " (acted)" : "") << "/" << seat.name;
    }
    return out.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// "1.980" as the money label shows it.
std::int64_t Digits(const std::string& label) {
    std::string digits;
    for (const char c : label) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

// The server's line: seats=1:ID:CHIPS,2:-,... names="A|-|..." (names last).
Seats ServerSeats(const std::string& line) {
    Seats seats;
    const std::optional<std::string> list = LogField(line, "seats");
    const std::size_t at = line.find(" names=\"");
    if (!list || at == std::string::npos)
        return seats;
    std::string names = line.substr(at + 8);
    names = names.substr(0, names.rfind('"'));
    const std::vector<std::string> nameOf = Split(names, '|');
    std::size_t i = 0;
    for (const std::string& entry : Split(*list, ',')) {
        const std::vector<std::string> parts = Split(entry, ':');
        SeatState seat;
        if (parts.size() == 3) {
            seat.player = parts[1];
            seat.chips = std::stoll(parts[2]);
            seat.name = i < nameOf.size() ? nameOf[i] : "";
        }
        seats[std::stoi(parts[0])] = seat;
        ++i;
    }
    return seats;
}

// The client's line: "PK: SEATS AT HAND START;1,ID,MONEY,ACTED,NAME;2,-;3,join;..." in screen terms.
Seats ClientSeats(const std::string& line) {
    Seats seats;
    const std::string marker = "PK: SEATS AT HAND START";
    std::vector<std::string> entries = Split(line.substr(line.find(marker) + marker.size()), ';');
    for (const std::string& entry : entries) {
        if (entry.empty())
            continue;
        const std::vector<std::string> parts = Split(entry, ',');
        SeatState seat;
        if (parts.size() >= 5) {
            seat.player = parts[1];
            seat.chips = Digits(parts[2]);
            seat.acted = parts[3] == "1";
            // The name may hold commas.
            seat.name =
                entry.substr(parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 4);
        }
        seats[std::stoi(parts[0])] = seat;
    }
    return seats;
}

// Eight bots for the four seats; after each hand a bot leaves with a chance of one in three and another bot
// takes its seat in the same breath. Bots think briefly, and the next hand comes half a second after the
// finish is played out (a finish cut short by the next hand is the scene tests' case).
class SeatsEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 8; }
    std::string ServerSettings() const override {
        return R"("bot_think_min_ms": 100, "bot_think_max_ms": 250, "bot_leave_percent": 35, "finish_margin_ms": 500)";
    }
    // The server logs every hand start's seats at debug.
    std::string ServerLogLevel() const override { return "debug"; }
};

TEST_F(SeatsEndToEnd, EveryHandStartShowsTheServersSeats) {
    StartClient("SeatsAgreeWithServer.txt", ClientData("a"), {{"WATCH", "15"}, {"PLAY", "90"}});
    EXPECT_EQ(FinishClient(300s), 0) << client_.Output();

    const std::vector<std::string> rooms = server_.Values("event=joined", "room");
    ASSERT_EQ(rooms.size(), 1u) << server_.process().Output();
    std::vector<Seats> serverHands;
    // The seats as they stand once the sit-downs the server took after each hand start are in: the client
    // writes its line a moment after the start arrives, and a sit-down answered in that moment shows.
    std::vector<Seats> serverHandsWithLateSits;
    std::map<std::string, std::string> nameOf;
    bool joined = false;
    for (const std::string& line : server_.process().Lines()) {
        if (line.find("event=joined") != std::string::npos)
            joined = true;
        if (!joined || LogField(line, "room") != rooms[0])
            continue;
        if (line.find("event=hand_started") != std::string::npos) {
            serverHands.push_back(ServerSeats(line));
            serverHandsWithLateSits.push_back(serverHands.back());
            for (const auto& [position, seat] : serverHands.back()) {
                if (!seat.player.empty())
                    nameOf[seat.player] = seat.name;
            }
        } else if (line.find("event=sit_down") != std::string::npos && !serverHandsWithLateSits.empty()) {
            const std::optional<std::string> user = LogField(line, "user");
            const std::optional<std::string> seat = LogField(line, "seat");
            const std::optional<std::string> chips = LogField(line, "chips");
            if (user && seat && chips)
                serverHandsWithLateSits.back()[std::stoi(*seat)] = SeatState{*user, std::stoll(*chips), {}, false};
        }
    }
    // A late sit-down's name is the one the server's next hand start gives him.
    for (Seats& hand : serverHandsWithLateSits) {
        for (auto& [position, seat] : hand) {
            if (!seat.player.empty() && seat.name.empty())
                seat.name = nameOf[seat.player];
        }
    }
    std::vector<Seats> clientHands;
    for (const std::string& line : client_.Lines()) {
        if (line.find("PK: SEATS AT HAND START") != std::string::npos)
            clientHands.push_back(ClientSeats(line));
    }
    std::ostringstream both;
    for (std::size_t i = 0; i < std::max(clientHands.size(), serverHands.size()); ++i) {
        both << "hand " << i + 1 << "\n  server:" << (i < serverHands.size() ? Describe(serverHands[i]) : "")
             << "\n  client:" << (i < clientHands.size() ? Describe(clientHands[i]) : "") << "\n";
    }
    EXPECT_GE(clientHands.size(), 30u) << "hands the client saw start\n" << both.str();
    ASSERT_EQ(clientHands.size(), serverHands.size()) << "hands started while the user was in the room\n"
                                                      << both.str();
    // What the client received about seats, for a mismatch: hand starts and finishes, joins, leaves and its own
    // stand-up.
    std::ostringstream received;
    for (const std::string& line : client_.Lines()) {
        for (const char* mark : {"SEATS AT HAND START", "player is viewer", "Bean type = 14", "Bean type = 112",
                                 "Bean type = 20", "Bean type = 21", "Bean type = 13", "Bean type = 26"}) {
            if (line.find(mark) != std::string::npos) {
                received << line << "\n";
                break;
            }
        }
    }
    int mismatches = 0;
    for (std::size_t hand = 0; hand < clientHands.size(); ++hand) {
        if (clientHands[hand] == serverHands[hand])
            continue;
        if (clientHands[hand] == serverHandsWithLateSits[hand]) {
            std::cout << "hand " << hand + 1 << ": the client shows a sit-down the server took after the start\n"
                      << "  server:" << Describe(serverHands[hand]) << "\n  client:" << Describe(clientHands[hand])
                      << "\n";
            continue;
        }
        ++mismatches;
        ADD_FAILURE() << "hand " << hand + 1 << " of " << clientHands.size()
                      << "\n  server:" << Describe(serverHands[hand])
                      << "\n  client:" << Describe(clientHands[hand]);
        if (mismatches >= 5)
            break;
    }
    if (mismatches > 0)
        ADD_FAILURE() << "what the client received:\n" << received.str();
}

} // namespace
} // namespace Zorvex::E2E
