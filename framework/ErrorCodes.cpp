/*
 * Turns the contract's error-code macro lists into tables of names and values, and finds the name
 * for a value by scanning one of them. The tables are constant statics, so the returned references
 * and name views stay usable after the call.
 */
#include "framework/ErrorCodes.h"

// Builds one table row: an entry (ABC, 7) becomes {"ABC", 7}, and the trailing comma lets the rows
// follow each other in the initialiser list.
#define ZORVEX_ERROR_ENTRY(name, value) {#name, value},

// The first call builds all seven tables, whichever set it asks for.
const std::vector<std::pair<std::string_view, std::int32_t>>& ErrorCodeMembers(ErrorCodeSet set) {
    static const std::vector<std::pair<std::string_view, std::int32_t>> passport = {
        ZORVEX_PASSPORT_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> common = {
        ZORVEX_COMMON_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> feature = {
        ZORVEX_FEATURE_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> payment = {
        ZORVEX_PAYMENT_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> allGame = {
        ZORVEX_ALLGAME_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> joinGame = {
        ZORVEX_JOINGAME_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    static const std::vector<std::pair<std::string_view, std::int32_t>> cardGame = {
        ZORVEX_CARDGAME_ERROR_CODES(ZORVEX_ERROR_ENTRY)};
    switch (set) {
    case ErrorCodeSet::Passport:
        return passport;
    case ErrorCodeSet::Common:
        return common;
    case ErrorCodeSet::Feature:
        return feature;
    case ErrorCodeSet::Payment:
        return payment;
    case ErrorCodeSet::AllGame:
        return allGame;
    case ErrorCodeSet::Joingame:
        return joinGame;
    case ErrorCodeSet::CardGame:
        return cardGame;
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return passport;
}

#undef ZORVEX_ERROR_ENTRY

std::optional<std::string_view> ErrorCodeName(ErrorCodeSet set, std::int32_t value) {
    // The first match in list order wins if two names share a value.
    for (const auto& [name, v] : ErrorCodeMembers(set)) {
        if (v == value) {
            return name;
        }
    }
    return std::nullopt;
}
