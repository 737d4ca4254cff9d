/*
 * Holds the error codes as lists of name and number pairs, and turns each list into a scoped enum
 * with a 32-bit underlying type. A list macro takes another macro as its argument X and applies it
 * to each pair, so one list can produce enumerators here and, with a different X, a table of names
 * elsewhere. The lists stay defined for files that include this one, while the helper that builds
 * the enums is removed after its last use. Numbers are unique within a list but not across lists,
 * so a bare number identifies a code only together with the list it belongs to.
 */
#pragma once

#include <cstdint>

// The server's error codes by range, shared by the client and the server. Each member's name is the
// client's localisation key of its message; the lists are macros so that the client can also list the names.
#define ZORVEX_PASSPORT_ERROR_CODES(X)                                                                       \
    X(SUCCESS, 1)                                                                                            \
    X(WRONG_USER_OR_PASS, 2)                                                                                 \
    X(USER_OR_PASS_NOT_VALIDATE, 3)                                                                          \
    X(USER_NAME_ALREADY_EXISTS, 4)                                                                           \
    X(WRONG_FB_TOKEN, 5)                                                                                     \
    X(WRONG_DEVICE_ID, 6)                                                                                    \
    X(CANNOT_CREATE_USER_BY_DEVICE, 7)                                                                       \
    X(CANNOT_CREATE_USER_BY_FACEBOOK_ID, 8)                                                                  \
    X(NOT_DEFINE_ERROR, 9)                                                                                   \
    X(ACCOUNT_LINKED_FB, 10)                                                                                 \
    X(FB_LINKED_TO_OTHER_ACC, 11)                                                                            \
    X(CANT_CONNECT_TO_SERVER, 20)                                                                            \
    X(LOST_CONNECT_TO_SERVER, 21)                                                                            \
    X(DISCONNECT_TO_SERVER, 22)

// Success is 0 here but 1 in the passport list, so a single test for success cannot serve both.
// The value 99 also appears in the feature and payment lists under their own names, and a number
// alone does not tell the three apart. When adding a pair at the end, give the line before it a
// trailing backslash, or the macro stops there and the new pair becomes stray text outside it.
#define ZORVEX_COMMON_ERROR_CODES(X)                                                                         \
    X(COMMON_SUCCESS, 0)                                                                                     \
    X(COMMON_NOT_DEFINE, 99)                                                                                 \
    X(COMMON_USER_NOT_FOUND, 102)                                                                            \
    X(COMMON_DR_DAY_REWARD_WRONG, 103)                                                                       \
    X(COMMON_DR_YOU_RECIEVE_REWARD_TODAY, 104)                                                               \
    X(COMMON_LOGIN_WRONG_TOKEN, 110)                                                                         \
    X(COMMON_LOGIN_CAN_NOT_AUTH, 111)                                                                        \
    X(COMMON_DISCONNECT_BECAUSE_OTHER_PLAYER_LOGIN_YOUR_ACCOUNT, 112)                                        \
    X(COMMON_DISCONNECT_TO_SERVER, 113)                                                                      \
    X(COMMON_SERVER_MAINTENANCE, 120)                                                                        \
    X(COMMON_FORCE_UPDATE_NEW_VERSION, 121)                                                                  \
    X(COMMON_USER_NOT_AUTH, 150)

// After the two general values, the inbox codes run from 202 to 205 and the friend codes from 240
// to 248. The friend codes tell the operation as well as the reason: being friends already is 241
// when adding, 243 when accepting and 246 when declining. A handler that reacts to that state
// therefore has to check three values. A line comment cannot be put between the pairs, because the
// backslashes join the lines first and the comment would swallow the rest of the list.
#define ZORVEX_FEATURE_ERROR_CODES(X)                                                                        \
    X(FEATURE_SUCCESS, 0)                                                                                    \
    X(FEATURE_NOT_DEFINE, 99)                                                                                \
    X(FEATURE_INBOX_USER_NOT_EXIST, 202)                                                                     \
    X(FEATURE_INBOX_CANT_OPEN_INBOX_OF_OTHER, 203)                                                           \
    X(FEATURE_INBOX_NOT_EXIST, 204)                                                                          \
    X(FEATURE_INBOX_CANT_REMOVE_INBOX_OF_OTHER, 205)                                                         \
    X(FEATURE_FRIEND_NOT_EXIST, 240)                                                                         \
    X(FEATURE_FRIEND_CANT_ADD_BECAUSE_ALREADY_FRIEND, 241)                                                   \
    X(FEATURE_FRIEND_CANT_ADD_BECAUSE_ALREADY_IN_REQUEST_OR_REJECT, 242)                                     \
    X(FEATURE_FRIEND_CANT_ACCEPT_BECAUSE_ALREADY_FRIEND, 243)                                                \
    X(FEATURE_FRIEND_CANT_ACCEPT_BECAUSE_NOT_EXIST_IN_REQUEST, 244)                                          \
    X(FEATURE_FRIEND_CANT_REMOVE_BECAUSE_YOU_ARE_NOT_FRIEND, 245)                                            \
    X(FEATURE_FRIEND_CANT_DECLINE_BECAUSE_ALREADY_FRIEND, 246)                                               \
    X(FEATURE_FRIEND_CANT_DECLINE_BECAUSE_NOT_EXIST_IN_REQUEST, 247)                                         \
    X(FEATURE_FRIEND_CANT_ADD_FRIEND_WITH_MINE, 248)

// The specific refusals start at 402, above the base constant defined at the end of this file.
// Relative to that base of 400, PAYMENT_VERIFY_ERROR travels as 403 - 400 = 3, and the receiver
// adds 400 to get back to the listed value. PAYMENT_SUCCESS and PAYMENT_NOT_DEFINE lie below the
// base, so the same subtraction would make them negative (-400 and -301). The values 425 and 426
// are separate codes whose names differ only in the suffix, and each name is a message key of its
// own.
#define ZORVEX_PAYMENT_ERROR_CODES(X)                                                                        \
    X(PAYMENT_SUCCESS, 0)                                                                                    \
    X(PAYMENT_NOT_DEFINE, 99)                                                                                \
    X(PAYMENT_USER_NOT_FOUND, 402)                                                                           \
    X(PAYMENT_VERIFY_ERROR, 403)                                                                             \
    X(PAYMENT_PRODUCT_ID_ERROR, 404)                                                                         \
    X(PAYMENT_MAX_VIDEO_ONCEDAY, 410)                                                                        \
    X(PAYMENT_CARD_CODE_WRONG, 420)                                                                          \
    X(PAYMENT_CARD_USED, 421)                                                                                \
    X(PAYMENT_CARD_LOCKED, 422)                                                                              \
    X(PAYMENT_CARD_TIME_OUT, 423)                                                                            \
    X(PAYMENT_CARD_NOT_ACTIVE, 424)                                                                          \
    X(PAYMENT_CARD_CODE_OR_SERIAL_INVALID, 425)                                                              \
    X(PAYMENT_CARD_CODE_OR_SERIAL_INVALID_2, 426)                                                            \
    X(PAYMENT_CARD_SYSTEM_ERROR, 427)                                                                        \
    X(PAYMENT_CARD_LOCK_ACCOUNT, 428)

// These two values sit directly below the join-game range, which begins at 2000. The list has no
// success value, so a zero cannot be matched against any name in it.
#define ZORVEX_ALLGAME_ERROR_CODES(X)                                                                        \
    X(ALLGAME_GAMENOTACTIVE, 1998)                                                                           \
    X(ALLGAME_CANNOTCONNECTTOGAME, 1999)

// The values run from 2000 to 2023 without 2010 and 2011, so a name cannot be found by using code
// - 2000 as an index into the list: JOINGAME_PLAYER_CAN_NOT_JOIN_ROOM is 2012 but stands eleventh,
// at index 10. Look codes up by value instead. Several names differ only in whether they speak of
// the game, the lobby, the room or the slot, so compare the whole name before choosing one.
#define ZORVEX_JOINGAME_ERROR_CODES(X)                                                                       \
    X(JOINGAME_PLAYER_NOT_FOUND_IN_GAME, 2000)                                                               \
    X(JOINGAME_CANNOT_CREATE_PLAYER, 2001)                                                                   \
    X(JOINGAME_DUPLICATE_PLAYER_IN_GAME, 2002)                                                               \
    X(JOINGAME_PLAYER_NOT_ENOUGH_MONEY, 2003)                                                                \
    X(JOINGAME_PLAYER_NOT_FOUND_IN_DATABASE, 2004)                                                           \
    X(JOINGAME_LOBBY_NOT_EXIST_IN_GAME, 2005)                                                                \
    X(JOINGAME_DUPLICATE_PLAYER_IN_LOBBY, 2006)                                                              \
    X(JOINGAME_NOT_FOUND_PLAYER_IN_LOBBY, 2007)                                                              \
    X(JOINGAME_CANNOT_REMOVE_PLAYER_IN_GAME, 2008)                                                           \
    X(JOINGAME_CANNOT_REMOVE_PLAYER_IN_LOBBY, 2009)                                                          \
    X(JOINGAME_PLAYER_CAN_NOT_JOIN_ROOM, 2012)                                                               \
    X(JOINGAME_PLAYER_IS_NOT_PLAYING, 2013)                                                                  \
    X(JOINGAME_PLAYER_IS_PLAYING_NOW, 2014)                                                                  \
    X(JOINGAME_NOT_FOUND_PLAYER_IN_ROOM, 2015)                                                               \
    X(JOINGAME_CANNOT_SUB_USER_MONEY, 2016)                                                                  \
    X(JOINGAME_MONEY_AMOUNT_NOT_VALID, 2017)                                                                 \
    X(JOINGAME_NOT_FOUND_ROOM_IN_LOBBY, 2018)                                                                \
    X(JOINGAME_PLAYER_IN_OTHER_ROOM, 2019)                                                                   \
    X(JOINGAME_DUPLICATE_PLAYER_IN_ROOM, 2020)                                                               \
    X(JOINGAME_ROOM_FULL_SLOT, 2021)                                                                         \
    X(JOINGAME_NOT_FOUND_SLOT_IN_ROOM, 2022)                                                                 \
    X(JOINGAME_SLOT_USING_BY_OTHER_PLAYER, 2023)

// This range is contiguous from 3000 to 3011, and like the two lists before it, it has no success
// value. The numbers are shared by client and server, so a new code takes a fresh number at the
// end; inserting one in the middle and renumbering would change the meaning of codes the other
// side already knows.
#define ZORVEX_CARDGAME_ERROR_CODES(X)                                                                       \
    X(CARDGAME_CARD_NOT_FOUND, 3000)                                                                         \
    X(CARDGAME_CARD_DECK_IS_EMPTY, 3001)                                                                     \
    X(CARDGAME_CARD_HAD_BEEN_DEAL, 3002)                                                                     \
    X(CARDGAME_CARD_SUIT_NOT_VALID, 3003)                                                                    \
    X(CARDGAME_PLAYER_IS_NOT_A_HOST, 3004)                                                                   \
    X(CARDGAME_CARD_NOT_BELONG_TO_PLAYER, 3005)                                                              \
    X(CARDGAME_CARD_NOT_VALID, 3006)                                                                         \
    X(CARDGAME_CARD_HAD_BEEN_TURN_BY_PLAYER, 3007)                                                           \
    X(CARDGAME_NOT_ENOUGH_PLAYER_TO_START_GAME, 3008)                                                        \
    X(CARDGAME_NOT_PLAYER_TURN_NOW, 3009)                                                                    \
    X(CARDGAME_ROOM_IS_PLAYING_NOW, 3010)                                                                    \
    X(CARDGAME_CARD_SUIT_IS_LESS_THAN, 3011)

namespace Zorvex::Contract {

// Turns one pair into one enumerator: X(COMMON_NOT_DEFINE, 99) becomes COMMON_NOT_DEFINE = (99),
// with its comma. The comma left after the last pair is legal in an enum. The macro has to exist
// where the enums below are written, since a list is expanded at the point of use and not where it
// is defined.
#define ZORVEX_ERROR_ENUM_MEMBER(name, value) name = (value),

// The fixed underlying type makes it valid to cast any 32-bit number from the wire to this enum,
// including one without a name, such as 15. A switch over a received code therefore still needs a
// branch for values outside the list.
enum class PassportErrorCode : std::int32_t { ZORVEX_PASSPORT_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
// Being scoped, the enums do not compare with each other or with plain integers. COMMON_SUCCESS
// and FEATURE_SUCCESS are both 0, yet comparing them directly does not compile, which keeps codes
// of different lists from being mixed by accident.
enum class CommonErrorCode : std::int32_t { ZORVEX_COMMON_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
enum class FeatureErrorCode : std::int32_t { ZORVEX_FEATURE_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
enum class PaymentErrorCode : std::int32_t { ZORVEX_PAYMENT_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
enum class AllGameErrorCode : std::int32_t { ZORVEX_ALLGAME_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
// A number listed twice under different names would still compile here, since enumerators may
// share a value; it would show up only as a duplicate case label in a switch. A repeated name, in
// contrast, is rejected at once.
enum class JoingameErrorCode : std::int32_t { ZORVEX_JOINGAME_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };
enum class CardGameErrorCode : std::int32_t { ZORVEX_CARDGAME_ERROR_CODES(ZORVEX_ERROR_ENUM_MEMBER) };

#undef ZORVEX_ERROR_ENUM_MEMBER

// The payment range's base: a purchase refusal carries its code relative to it.
inline constexpr std::int32_t kPaymentCodeBase = 400;

// The wire value of a code.
template <typename Code> constexpr std::int32_t Value(Code code) {
    // A scoped enum does not convert to an integer by itself, hence the explicit cast:
    // JOINGAME_ROOM_FULL_SLOT gives 2021. The result no longer says which list it came from, so
    // COMMON_NOT_DEFINE and PAYMENT_NOT_DEFINE both give 99. Being constexpr, it can be used in
    // case labels and static assertions. The template accepts any type that can be cast, not just
    // the enums above.
    return static_cast<std::int32_t>(code);
}

} // namespace Zorvex::Contract
