#pragma once

#include <string_view>
#include <vector>

// Every Commons key the client looks up, with the number of values its text is formatted with ("{0}" ...
// "{n-1}"; 0 for a text shown as it is). The error-code members are keys too (see ErrorCodes.h).
struct TextKey {
    std::string_view key;
    int arguments = 0;
};

const std::vector<TextKey>& ClientTextKeys();
