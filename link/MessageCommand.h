/*
 * Ties the client's command and action names to the shared contract constants. A message is
 * addressed by a pair: the command picks an area or a game, the action an operation within it, and
 * GameManagerServer takes both for sending and for registering handlers. JoinGameHelper shows the
 * intended use, sending with MessageRequest names and registering with MessageRespond names. All
 * of them are plain compile-time ints, so the compiler does not notice a swapped command and
 * action or a name from the wrong group.
 */
#pragma once

// The client's names for the command and action numbers of the game-server protocol. The numbers
// themselves are the shared contract (messages/contract/Commands.h); these structs only name them as the
// client's code does, requests and replies apart.

#include "messages/contract/Commands.h"

// First half of the pair. The card games share their action numbers, so only the command tells a
// poker join from a TLMN one. Those two commands double as game types: JoinGameHelper passes its
// gameType, 60 or 61, where a command is expected.
struct MessageCommand {
    static constexpr int USER_COMMAND = Zorvex::Contract::Command::kUser;
    static constexpr int RANK_COMMAND = Zorvex::Contract::Command::kRank;
    static constexpr int INBOX_COMMAND = Zorvex::Contract::Command::kInbox;
    static constexpr int COMMON_COMMAND = Zorvex::Contract::Command::kCommon;
    static constexpr int PAYMENT_COMMAND = Zorvex::Contract::Command::kPayment;
    static constexpr int TLMN_COMMAND = Zorvex::Contract::Command::kTlmn;
    static constexpr int POKER_COMMAND = Zorvex::Contract::Command::kPoker;
};

namespace MessageNames {
namespace User = Zorvex::Contract::UserAction;
namespace UserReply = Zorvex::Contract::UserReply;
namespace Feature = Zorvex::Contract::FeatureAction;
namespace Payment = Zorvex::Contract::PaymentAction;
namespace Game = Zorvex::Contract::GameAction;
} // namespace MessageNames

// Actions the client sends, grouped by area. Nothing in the types links a group to its command, so
// the caller has to pair them.
struct MessageRequest {
    // Many of these share their contract constant with a name in UserRespone, so request and reply
    // then use one number and differ only in direction.
    struct UserRequest {
        static constexpr int INIT_CLIENT = MessageNames::User::kInit;
        static constexpr int PING_CLIENT_CHECK_ACTION = MessageNames::User::kPing;
        static constexpr int PING_SERVER_CHECK_CLIENT_ACTION = MessageNames::User::kServerPing;
        static constexpr int CHAT = MessageNames::User::kChat;
        static constexpr int CCU = MessageNames::User::kCcu;
        static constexpr int DISCONNECT = MessageNames::User::kDisconnect;
        static constexpr int LOGIN = MessageNames::User::kLogin;
        static constexpr int UPDATE_MONEY = MessageNames::User::kMoney;
        static constexpr int UPDATE_USER_INFO = MessageNames::User::kUpdateProfile;
        static constexpr int GET_INFO_OTHER_PLAYER = MessageNames::User::kOtherProfile;
        static constexpr int ENTER_REF_CODE_ACTION = MessageNames::User::kEnterRefCode;
        static constexpr int REWARD_REF_CODE_ACTION = MessageNames::User::kRewardRefCode;
    };
    // Rankings, inbox and news sit in one group although RANK_COMMAND and INBOX_COMMAND are
    // separate commands, so the group name does not tell which command to use.
    struct FeatureRequest {
        static constexpr int REQUEST_RANKING_TOP_GOLD = MessageNames::Feature::kRankingTopGold;
        static constexpr int REQUEST_RANKING_TOP_WIN_GOLD = MessageNames::Feature::kRankingTopWinGold;
        static constexpr int REQUEST_LIST_INBOX_MESSAGE_BEAN = MessageNames::Feature::kInboxList;
        static constexpr int REQUEST_SEND_INBOX_MESSAGE_BEAN = MessageNames::Feature::kInboxSend;
        static constexpr int REQUEST_OPEN_INBOX_MESSAGE_BEAN = MessageNames::Feature::kInboxOpen;
        static constexpr int REQUEST_REMOVE_INBOX_MESSAGE_BEAN = MessageNames::Feature::kInboxRemove;
        static constexpr int LIST_NEWS_REQUEST_BEAN = MessageNames::Feature::kNewsList;
        static constexpr int READ_NEWS_REQUEST_BEAN = MessageNames::Feature::kNewsRead;
    };
    // The ad and claim requests have a reply name on the same number in PaymentResponse; the two
    // purchase requests do not.
    struct PaymentRequest {
        static constexpr int IAP_APPLE_PAYMENT_REQUEST = MessageNames::Payment::kApplePurchase;
        static constexpr int IAP_GOOGLE_PAYMENT_REQUEST = MessageNames::Payment::kGooglePurchase;
        static constexpr int WATCH_ADS_REQUEST = MessageNames::Payment::kWatchAds;
        static constexpr int CLAIM_LOGIN_FB_REQUEST = MessageNames::Payment::kClaimSocial;
    };
    // Sent with a game's command, as in RequestLobby, which sends (gameType, JOIN_GAME).
    struct CardGameRequest {
        // Asks for the lobby list, not for a seat. JoinGameHelper reaches a table through the room
        // id, quick join, create room or resume actions.
        static constexpr int JOIN_GAME = MessageNames::Game::kLobbyList;
        static constexpr int LEAVE_GAME = MessageNames::Game::kLeaveGame;
        static constexpr int GAME_RECORD_ACTION = MessageNames::Game::kGameRecord;
        static constexpr int GAME_RECORD_DETAIL_ACTION = MessageNames::Game::kGameRecordDetail;
        static constexpr int CHAT_ACTION = MessageNames::Game::kChat;
        static constexpr int JOIN_LOBBY_ACTION = MessageNames::Game::kJoinLobby;
        static constexpr int JOIN_ROOM_ID_ACTION = MessageNames::Game::kJoinRoom;
        // Carries the contract's leave-room number, so it equals LEAVE_ROOM_ACTION in the reply
        // structs. LEAVE_GAME has a contract constant of its own.
        static constexpr int LEAVE_LOBBY_ACTION = MessageNames::Game::kLeaveRoom;
        static constexpr int GAME_START_ACTION = MessageNames::Game::kStartGame;
        static constexpr int HOST_START_GAME_ACTION = MessageNames::Game::kHostStartGame;
        static constexpr int TURN_CARD_SUIT_ACTION = MessageNames::Game::kTurnCardSuit;
        static constexpr int OTHER_PLAYER_TURN_CARD_SUIT_ACTION = MessageNames::Game::kOtherTurnCardSuit;
        static constexpr int OTHER_PLAYER_NEXT_TURN_ACTION = MessageNames::Game::kOtherNextTurn;
        static constexpr int OTHER_PLAYER_JOIN_TABLE_ACTION = MessageNames::Game::kPlayerJoined;
        static constexpr int OTHER_PLAYER_LEAVE_TABLE_ACTION = MessageNames::Game::kPlayerLeft;
        static constexpr int AUTO_START_GAME_ACTION = MessageNames::Game::kAutoStartGame;
        static constexpr int RESUME_ACTION = MessageNames::Game::kResume;
        static constexpr int JOIN_VIEWER_TO_PLAYER_ACTION = MessageNames::Game::kSitDown;
        static constexpr int QUICK_JOIN_ACTION = MessageNames::Game::kQuickJoin;
        static constexpr int CREATE_ROOM_ACTION = MessageNames::Game::kCreateRoom;
        static constexpr int UPDATE_LIST_ROOM_ACTION = MessageNames::Game::kRoomList;
        static constexpr int GET_ROOM_INFO_ACTION = MessageNames::Game::kRoomInfo;
    };
    // Inherits the shared actions, so PokerRequest::JOIN_GAME is CardGameRequest::JOIN_GAME. An
    // added action needs a number the base does not use, or the two could not be told apart under
    // one command.
    struct PokerRequest : CardGameRequest {
        static constexpr int PLAYER_BET_ACTION = MessageNames::Game::kBet;
        static constexpr int FINISH_GAME_ACTION = MessageNames::Game::kFinish;
        static constexpr int BUY_IN_ACTION = MessageNames::Game::kBuyIn;
    };
};

// Actions to register handlers for. A handler's key is the command together with one of these.
struct MessageRespond {
    struct UserRespone {
        static constexpr int INIT_CLIENT_RESPONSE_BEAN = MessageNames::User::kInit;
        static constexpr int PING_CLIENT_CHECK_ACTION = MessageNames::User::kPing;
        static constexpr int PING_SERVER_CHECK_CLIENT_ACTION = MessageNames::User::kServerPing;
        static constexpr int CHAT_RESPONSE_BEAN = MessageNames::User::kChat;
        static constexpr int CCU_RESPONSE_BEAN = MessageNames::User::kCcu;
        static constexpr int DISCONNECT_RESPONSE_BEAN = MessageNames::User::kDisconnect;
        static constexpr int LOGIN_RESPONSE_BEAN = MessageNames::User::kLogin;
        static constexpr int UPDATE_MONEY_RESPONSE_BEAN = MessageNames::User::kMoney;
        static constexpr int UPDATE_USER_INFO_RESPONSE_BEAN = MessageNames::User::kUpdateProfile;
        static constexpr int GET_INFO_OTHER_PLAYER_RESPONSE_BEAN = MessageNames::User::kOtherProfile;
        // This and the next name come from the reply-only part of the contract, and no name in
        // UserRequest uses them.
        static constexpr int REWARD_MONEY_FREE_RESPONSE_BEAN = MessageNames::UserReply::kRewardMoneyFree;
        static constexpr int GET_LIST_ACTION_HISTORY_RESPONSE_BEAN = MessageNames::UserReply::kActionHistory;
    };
    struct FeatureResponse {
        static constexpr int RESPONSE_RANKING_TOP_TOTAL_MONEY_BEAN = MessageNames::Feature::kRankingTopGold;
        static constexpr int RESPONSE_RANKING_TOP_WIN_MONEY_BEAN = MessageNames::Feature::kRankingTopWinGold;
        static constexpr int LIST_INBOX_MESSAGE_RESPONSE_BEAN = MessageNames::Feature::kInboxList;
        static constexpr int SEND_INBOX_MESSAGE_RESPONSE_BEAN = MessageNames::Feature::kInboxSend;
        static constexpr int OPEN_INBOX_MESSAGE_RESPONSE_BEAN = MessageNames::Feature::kInboxOpen;
        static constexpr int REMOVE_INBOX_MESSAGE_RESPONSE_BEAN = MessageNames::Feature::kInboxRemove;
    };
    struct PaymentResponse {
        static constexpr int WATCH_ADS_RESPONSE = MessageNames::Payment::kWatchAds;
        static constexpr int CLAIM_LOGIN_FB_RESPONSE = MessageNames::Payment::kClaimSocial;
        // No request name shares the constant behind this or the next one, so their handlers need
        // a registration of their own.
        static constexpr int PAYMENT_SUCCESS = MessageNames::Payment::kPaymentSuccess;
        static constexpr int PAYMENT_ERROR = MessageNames::Payment::kPaymentError;
    };
    // A card game replies on the numbers of its requests.
    struct CardGameResponse : MessageRequest::CardGameRequest {
        // A second name for the number inherited as LEAVE_LOBBY_ACTION; handlers registered under
        // either name share one key.
        static constexpr int LEAVE_ROOM_ACTION = MessageNames::Game::kLeaveRoom;
    };
    // Derives from PokerRequest to gain the betting, finish and buy-in actions. CardGameResponse
    // is not among its bases, so LEAVE_ROOM_ACTION has to be declared again.
    struct PokerResponse : MessageRequest::PokerRequest {
        static constexpr int LEAVE_ROOM_ACTION = CardGameResponse::LEAVE_ROOM_ACTION;
    };
};
