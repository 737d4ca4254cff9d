/*
 * Gives one shared list of text keys, built on the first call and returned by reference
 * afterwards. The hand-written keys come first with their argument counts, then the member names
 * of seven error-code sets are appended as texts without arguments, skipping names already
 * present.
 */
#include "framework/TextKeys.h"

#include "framework/ErrorCodes.h"

const std::vector<TextKey>& ClientTextKeys() {
    // The lambda runs once, as the initialiser of a function-local static, which the language also
    // guarantees when several threads make the first call.
    static const std::vector<TextKey> keys = [] {
        // An entry without a number keeps the default of 0 arguments; CHAT_NEWFULLSTATUS with 3
        // stands for a text that may use "{0}" to "{2}".
        std::vector<TextKey> out = {
            {"TITLE_COMMON_ERROR"},
            {"COMMON_NOT_DEFINE"},
            {"COMMON_COMINGSOON"},
            {"CONTENT_USERNAME_BLANK"},
            {"CONTENT_PASS_BLANK"},
            {"CONTENT_VAL_PASS_BLANK"},
            {"CONTENT_PASS_NOT_MATCH_VALPASS"},
            {"CONTENT_ERROR_FB"},
            {"CONTENT_ERROR_SIGNUP"},
            {"CONTENT_OnLoginError"},
            {"CONTENT_OnRegisterError"},
            {"LOGIN_REWARD_FB_DES", 1},
            {"LOGIN_REWARD_FB_BUTTONCLAIM", 1},
            {"JOINGAME_FULLTABLE"},
            {"GAMEBUYIN_BALANCE", 1},
            {"GAME_CALLFOR", 1},
            {"GAME_CHECKORBET"},
            {"GAME_ALLINFOR", 1},
            {"CHAT_NEWFULLSTATUS", 3},
            {"CHAT_NEWSHORTSTATUS", 2},
            {"SETTING_PANEL_HANDRANK_HighCard"},
            {"SETTING_PANEL_HANDRANK_Pair"},
            {"SETTING_PANEL_HANDRANK_TwoPairs"},
            {"SETTING_PANEL_HANDRANK_ThreeKnid"},
            {"SETTING_PANEL_HANDRANK_Straight"},
            {"SETTING_PANEL_HANDRANK_Flush"},
            {"SETTING_PANEL_HANDRANK_FullHouse"},
            {"SETTING_PANEL_HANDRANK_FouKind"},
            {"SETTING_PANEL_HANDRANK_STRAIGHTFLUSH"},
            {"SETTING_PANEL_HANDRANK_ROYALFLUSH"},
            {"IAP_TITLE"},
            {"IAP_PURSUCCESS"},
            {"SHOP_ITEM_TAG_POPULAR"},
            {"SHOP_ITEM_TAG_BEST"},
            {"ADS_TITLE_BEFOREWATCH"},
            {"ADS_TITLE_AFTERWATCH", 1},
            {"ADS_DES_BEFOREWATCH", 1},
            {"ADS_DES_AFTERWATCH"},
            {"ADS_DES_LOADING"},
            {"RATE_TITLE"},
            {"RATE_THANK"},
            {"SETTING_TITLE_ACCOUNT_GAMEACCOUNT"},
            {"SETTING_TITLE_FBACCOUNT"},
            {"SETTING_TITLE_ACCOUNT_GUESTACCOUNT"},
        };
        for (ErrorCodeSet set :
             {ErrorCodeSet::Passport, ErrorCodeSet::Common, ErrorCodeSet::Feature, ErrorCodeSet::Payment,
              ErrorCodeSet::AllGame, ErrorCodeSet::Joingame, ErrorCodeSet::CardGame}) {
            for (const auto& [name, value] : ErrorCodeMembers(set)) {
                (void)value;
                // The search covers the growing list, so a name found in two sets is added once,
                // and a hand-written entry keeps its own argument count instead of gaining a
                // second entry with 0.
                bool listed = false;
                for (const TextKey& k : out) {
                    listed = listed || k.key == name;
                }
                if (!listed) {
                    // TextKey stores only a view, so the characters behind name must live as long
                    // as this static list.
                    out.push_back({name, 0});
                }
            }
        }
        return out;
    }();
    return keys;
}
