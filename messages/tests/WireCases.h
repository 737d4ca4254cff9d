#pragma once

// Tables of wire cases: a message built in code and the exact bytes it must
// write and read back, or input bytes and what they must be written back as.

#include "messages/tests/Bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Core::Proto::Testing {

struct WireCase {
    std::string name;
    std::function<void()> check;
};

// `fill` builds the message; it must serialise to `hex`, report that size, and parse back equal.
template <class M, class Fill> WireCase Encodes(std::string name, const char* hex, Fill fill) {
    return {std::move(name), [hex, fill] {
                M message;
                fill(message);
                const std::string bytes = Hex(hex);
                EXPECT_EQ(ToHex(message.ToByteString()), ToHex(bytes));
                EXPECT_EQ(message.CalculateSize(), static_cast<int>(bytes.size()));
                EXPECT_TRUE(ParseBytes<M>(bytes) == message) << "does not parse back equal";
            }};
}

// `input` parses; the message is written back as `output`, and `check` sees the parsed values.
template <class M, class Check>
WireCase Rewrites(std::string name, const char* input, const char* output, Check check) {
    return {std::move(name), [input, output, check] {
                const M message = ParseBytes<M>(Hex(input));
                check(message);
                EXPECT_EQ(ToHex(message.ToByteString()), ToHex(Hex(output)));
                EXPECT_EQ(message.CalculateSize(), static_cast<int>(Hex(output).size()));
                EXPECT_TRUE(ParseBytes<M>(Hex(output)) == message);
            }};
}

template <class M> WireCase Rewrites(std::string name, const char* input, const char* output) {
    return Rewrites<M>(std::move(name), input, output, [](const M&) {});
}

inline void RunWireCases(const std::vector<WireCase>& cases) {
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

} // namespace Core::Proto::Testing
