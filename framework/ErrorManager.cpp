/*
 * Turns an error code into a text key, the key into localised text, and shows that in the message
 * box. ErrorKey picks the enumeration from the code's hundreds; the overloads with a prefix first
 * build the full code from a relative one. All the display methods end in Show.
 */
#include "framework/ErrorManager.h"

#include "framework/ErrorCodes.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"

#include <limits>

namespace {

constexpr const char* kNotDefine = "COMMON_NOT_DEFINE";

std::string NameOrDigits(ErrorCodeSet set, std::int32_t code) {
    if (auto name = ErrorCodeName(set, code)) {
        return std::string(*name);
    }
    return std::to_string(code);
}

} // namespace

std::string ErrorManager::ErrorKey(std::int64_t wide) {
    // Checked before the cast, which would otherwise wrap: 4294967297 would become 1 and be looked
    // up as a Passport code.
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        return kNotDefine;
    }
    const auto code = static_cast<std::int32_t>(wide);
    if (code <= 1999) {
        // Division drops the last two digits, so 431 gives 4 and is looked up in Payment. It
        // rounds toward zero, so -99 to -1 also give 0, while -100 gives -1 and falls to the
        // default.
        switch (code / 100) {
        case 0:
            return NameOrDigits(ErrorCodeSet::Passport, code);
        case 1:
            return NameOrDigits(ErrorCodeSet::Common, code);
        case 2:
            return NameOrDigits(ErrorCodeSet::Feature, code);
        case 3:
            return kNotDefine;
        case 4:
            return NameOrDigits(ErrorCodeSet::Payment, code);
        default:
            // The default also receives 500 to 1899, so 1850 has no range while 1900 belongs to
            // AllGame.
            if (code >= 1900) {
                return NameOrDigits(ErrorCodeSet::AllGame, code);
            }
            return kNotDefine;
        }
    }
    if (code >= 2000 && code <= 2099) {
        return NameOrDigits(ErrorCodeSet::Joingame, code);
    }
    if (code >= 3000 && code <= 3099) {
        return NameOrDigits(ErrorCodeSet::CardGame, code);
    }
    return kNotDefine;
}

std::string ErrorManager::GetErrorDescript(std::int32_t code) const {
    return CommonText(ErrorKey(code));
}

MessageBox* ErrorManager::ShowErrorMessage(std::int32_t code) {
    return ShowCommonErrorMessage(GetErrorDescript(code));
}

MessageBox* ErrorManager::ShowErrorMessage(std::int32_t code, const std::string& title) {
    return Show(title, GetErrorDescript(code));
}

MessageBox* ErrorManager::ShowErrorMessage(std::int32_t code, int prefix) {
    // Code 5 with prefix 20 becomes 5 + 20 x 100 = 2005, a Joingame code. Both operands are
    // widened first, so neither the product nor the sum can overflow.
    return ShowCommonErrorMessage(CommonText(ErrorKey(std::int64_t{code} + std::int64_t{prefix} * 100)));
}

MessageBox* ErrorManager::ShowErrorMessage(std::int32_t code, int prefix, const std::string& title) {
    return Show(title, CommonText(ErrorKey(std::int64_t{code} + std::int64_t{prefix} * 100)));
}

MessageBox* ErrorManager::ShowCommonErrorMessage(const std::string& content) {
    return Show(CommonText("TITLE_COMMON_ERROR"), content.empty() ? CommonText(kNotDefine) : content);
}

MessageBox* ErrorManager::Show(const std::string& title, const std::string& content) {
    return &MessageBox::Instance()->ShowMessageBox(title, content);
}
