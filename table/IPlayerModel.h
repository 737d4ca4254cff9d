#pragma once

#include <cstdint>
#include <string>

// The card-table framework's plain record of one player at a table: who he is, his chips and his seat.
// Games extend it with their own per-hand fields.
class IPlayerModel {
public:
    // An empty record: no user, no seat, no chips.
    IPlayerModel() = default;
    IPlayerModel(const IPlayerModel&) = default;
    IPlayerModel& operator=(const IPlayerModel&) = default;
    virtual ~IPlayerModel();

    // -1 in an empty record.
    std::int32_t userId = -1;
    // The account name; the table messages do not fill it.
    std::string userName;
    // The name shown at the seat and in chat lines.
    std::string nickName;
    // A built-in avatar id or an image address, as the server sends it.
    std::string avatar;
    // Chips at the table.
    std::int64_t money = 0;
    // Seat position 1..5 as the server numbers the seats; -1 for none.
    std::int32_t position = -1;
};
