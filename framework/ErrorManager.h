#pragma once

#include "host/core/MonoSingleton.h"

#include <cstdint>
#include <string>

class MessageBox;

// Turns a server error code into the localised message of its range and shows it in the message box.
class ErrorManager : public MonoSingleton<ErrorManager> {
public:
    // The localisation key of a code: the member name in the enumeration of its range, the code's digits
    // for a value without a member, "COMMON_NOT_DEFINE" outside every range. Codes are taken as 64-bit so a
    // caller's sum (a relative code plus its range) is judged as it is: a value outside the 32-bit range is
    // "COMMON_NOT_DEFINE".
    static std::string ErrorKey(std::int64_t code);

    std::string GetErrorDescript(std::int32_t code) const;
    // The message box with the common error title and the code's message (nullptr when there is no box).
    MessageBox* ShowErrorMessage(std::int32_t code);
    MessageBox* ShowErrorMessage(std::int32_t code, const std::string& title);
    // The prefix forms add prefix x 100 to the code (in 64 bits).
    MessageBox* ShowErrorMessage(std::int32_t code, int prefix);
    MessageBox* ShowErrorMessage(std::int32_t code, int prefix, const std::string& title);
    // The message box with the common error title and `content` ("COMMON_NOT_DEFINE"'s text when empty).
    MessageBox* ShowCommonErrorMessage(const std::string& content);

private:
    MessageBox* Show(const std::string& title, const std::string& content);
};
