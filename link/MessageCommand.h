#pragma once

// The command and action numbers of the game-server protocol. The numbers are the contract with the
// server; which message travels on a pair is fixed by the pair, not by these names.

struct MessageCommand {
    static constexpr int USER_COMMAND = 1;
    static constexpr int RANK_COMMAND = 2;
    static constexpr int INBOX_COMMAND = 3;
    static constexpr int COMMON_COMMAND = 4;
    static constexpr int PAYMENT_COMMAND = 6;
    static constexpr int TLMN_COMMAND = 60;
    static constexpr int POKER_COMMAND = 61;
};

struct MessageRequest {
    struct UserRequest {
        static constexpr int INIT_CLIENT = 1;
        static constexpr int PING_CLIENT_CHECK_ACTION = 2;
        static constexpr int PING_SERVER_CHECK_CLIENT_ACTION = 3;
        static constexpr int CHAT = 4;
        static constexpr int CCU = 5;
        static constexpr int DISCONNECT = 8;
        static constexpr int LOGIN = 20;
        static constexpr int UPDATE_MONEY = 21;
        static constexpr int UPDATE_USER_INFO = 22;
        static constexpr int GET_INFO_OTHER_PLAYER = 25;
        static constexpr int ENTER_REF_CODE_ACTION = 26;
        static constexpr int REWARD_REF_CODE_ACTION = 27;
    };
    struct FeatureRequest {
        static constexpr int REQUEST_RANKING_TOP_GOLD = 1;
        static constexpr int REQUEST_RANKING_TOP_WIN_GOLD = 2;
        static constexpr int REQUEST_LIST_INBOX_MESSAGE_BEAN = 10;
        static constexpr int REQUEST_SEND_INBOX_MESSAGE_BEAN = 11;
        static constexpr int REQUEST_OPEN_INBOX_MESSAGE_BEAN = 12;
        static constexpr int REQUEST_REMOVE_INBOX_MESSAGE_BEAN = 13;
        static constexpr int LIST_NEWS_REQUEST_BEAN = 20;
        static constexpr int READ_NEWS_REQUEST_BEAN = 21;
    };
    struct PaymentRequest {
        static constexpr int IAP_APPLE_PAYMENT_REQUEST = 1;
        static constexpr int IAP_GOOGLE_PAYMENT_REQUEST = 2;
        static constexpr int WATCH_ADS_REQUEST = 3;
        static constexpr int CLAIM_LOGIN_FB_REQUEST = 4;
    };
    struct CardGameRequest {
        static constexpr int JOIN_GAME = 1;
        static constexpr int LEAVE_GAME = 2;
        static constexpr int GAME_RECORD_ACTION = 3;
        static constexpr int GAME_RECORD_DETAIL_ACTION = 4;
        static constexpr int CHAT_ACTION = 5;
        static constexpr int JOIN_LOBBY_ACTION = 11;
        static constexpr int JOIN_ROOM_ID_ACTION = 12;
        static constexpr int LEAVE_LOBBY_ACTION = 13;
        static constexpr int GAME_START_ACTION = 14;
        static constexpr int HOST_START_GAME_ACTION = 15;
        static constexpr int TURN_CARD_SUIT_ACTION = 16;
        static constexpr int OTHER_PLAYER_TURN_CARD_SUIT_ACTION = 18;
        static constexpr int OTHER_PLAYER_NEXT_TURN_ACTION = 19;
        static constexpr int OTHER_PLAYER_JOIN_TABLE_ACTION = 20;
        static constexpr int OTHER_PLAYER_LEAVE_TABLE_ACTION = 21;
        static constexpr int AUTO_START_GAME_ACTION = 22;
        static constexpr int RESUME_ACTION = 25;
        static constexpr int JOIN_VIEWER_TO_PLAYER_ACTION = 26;
        static constexpr int QUICK_JOIN_ACTION = 27;
        static constexpr int CREATE_ROOM_ACTION = 31;
        static constexpr int UPDATE_LIST_ROOM_ACTION = 32;
        static constexpr int GET_ROOM_INFO_ACTION = 33;
    };
    struct PokerRequest : CardGameRequest {
        static constexpr int PLAYER_BET_ACTION = 111;
        static constexpr int FINISH_GAME_ACTION = 112;
        static constexpr int BUY_IN_ACTION = 113;
    };
};

struct MessageRespond {
    struct UserRespone {
        static constexpr int INIT_CLIENT_RESPONSE_BEAN = 1;
        static constexpr int PING_CLIENT_CHECK_ACTION = 2;
        static constexpr int PING_SERVER_CHECK_CLIENT_ACTION = 3;
        static constexpr int CHAT_RESPONSE_BEAN = 4;
        static constexpr int CCU_RESPONSE_BEAN = 5;
        static constexpr int DISCONNECT_RESPONSE_BEAN = 8;
        static constexpr int LOGIN_RESPONSE_BEAN = 20;
        static constexpr int UPDATE_MONEY_RESPONSE_BEAN = 21;
        static constexpr int UPDATE_USER_INFO_RESPONSE_BEAN = 22;
        static constexpr int GET_INFO_OTHER_PLAYER_RESPONSE_BEAN = 25;
        static constexpr int REWARD_MONEY_FREE_RESPONSE_BEAN = 26;
        static constexpr int GET_LIST_ACTION_HISTORY_RESPONSE_BEAN = 27;
    };
    struct FeatureResponse {
        static constexpr int RESPONSE_RANKING_TOP_TOTAL_MONEY_BEAN = 1;
        static constexpr int RESPONSE_RANKING_TOP_WIN_MONEY_BEAN = 2;
        static constexpr int LIST_INBOX_MESSAGE_RESPONSE_BEAN = 10;
        static constexpr int SEND_INBOX_MESSAGE_RESPONSE_BEAN = 11;
        static constexpr int OPEN_INBOX_MESSAGE_RESPONSE_BEAN = 12;
        static constexpr int REMOVE_INBOX_MESSAGE_RESPONSE_BEAN = 13;
    };
    struct PaymentResponse {
        static constexpr int WATCH_ADS_RESPONSE = 3;
        static constexpr int CLAIM_LOGIN_FB_RESPONSE = 4;
        static constexpr int PAYMENT_SUCCESS = 10;
        static constexpr int PAYMENT_ERROR = 11;
    };
    struct CardGameResponse {
        static constexpr int JOIN_GAME = 1;
        static constexpr int LEAVE_GAME = 2;
        static constexpr int GAME_RECORD_ACTION = 3;
        static constexpr int GAME_RECORD_DETAIL_ACTION = 4;
        static constexpr int CHAT_ACTION = 5;
        static constexpr int JOIN_LOBBY_ACTION = 11;
        static constexpr int JOIN_ROOM_ID_ACTION = 12;
        static constexpr int LEAVE_ROOM_ACTION = 13;
        static constexpr int GAME_START_ACTION = 14;
        static constexpr int HOST_START_GAME_ACTION = 15;
        static constexpr int TURN_CARD_SUIT_ACTION = 16;
        static constexpr int OTHER_PLAYER_TURN_CARD_SUIT_ACTION = 18;
        static constexpr int OTHER_PLAYER_NEXT_TURN_ACTION = 19;
        static constexpr int OTHER_PLAYER_JOIN_TABLE_ACTION = 20;
        static constexpr int OTHER_PLAYER_LEAVE_TABLE_ACTION = 21;
        static constexpr int AUTO_START_GAME_ACTION = 22;
        static constexpr int RESUME_ACTION = 25;
        static constexpr int JOIN_VIEWER_TO_PLAYER_ACTION = 26;
        static constexpr int QUICK_JOIN_ACTION = 27;
        static constexpr int CREATE_ROOM_ACTION = 31;
        static constexpr int UPDATE_LIST_ROOM_ACTION = 32;
        static constexpr int GET_ROOM_INFO_ACTION = 33;
    };
    struct PokerResponse : CardGameResponse {
        static constexpr int PLAYER_BET_ACTION = 111;
        static constexpr int FINISH_GAME_ACTION = 112;
        static constexpr int BUY_IN_ACTION = 113;
    };
};
