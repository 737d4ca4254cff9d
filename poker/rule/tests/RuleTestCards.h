/*
 * Converts card text to integer ids and back. Ids splits a string on whitespace and passes each
 * token to Id; the Text overloads do the reverse. The same order and suit strings are declared in
 * Id and in Text, so a change to one must be made in the other or a round trip breaks.
 */
#pragma once

// Card ids written as text for the evaluator tests: "As Td 2c" (order letter, then s, c, d, h).

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Poker::RuleTest {

inline std::int32_t Id(std::string_view text) {
    static constexpr std::string_view kOrders = "A23456789TJQK";
    static constexpr std::string_view kSuits = "scdh";
    // Text shorter than two characters throws std::out_of_range from at() before the size check is
    // reached.
    const auto order = kOrders.find(text.at(0));
    const auto suit = kSuits.find(text.at(1));
    if (text.size() != 2 || order == std::string_view::npos || suit == std::string_view::npos) {
        throw std::invalid_argument("bad card text");
    }
    // Td is order 9 and suit 2, giving 9 * 4 + 2 = 38; As is 0 and Kh is 51.
    return static_cast<std::int32_t>(order * 4 + suit);
}

inline std::vector<std::int32_t> Ids(const std::string& text) {
    std::vector<std::int32_t> ids;
    std::istringstream in(text);
    for (std::string card; in >> card;) {
        ids.push_back(Id(card));
    }
    return ids;
}

inline std::string Text(std::int32_t id) {
    static constexpr std::string_view kOrders = "A23456789TJQK";
    static constexpr std::string_view kSuits = "scdh";
    // An id outside the deck prints as a number, such as #52, instead of indexing past the
    // strings.
    if (id < 0 || id >= 52) {
        return "#" + std::to_string(id);
    }
    return {kOrders[static_cast<std::size_t>(id / 4)], kSuits[static_cast<std::size_t>(id % 4)]};
}

template <typename Range> std::string Text(const Range& ids) {
    std::string text;
    for (const std::int32_t id : ids) {
        text += (text.empty() ? "" : " ") + Text(id);
    }
    return text;
}

} // namespace Poker::RuleTest
