/*
 * Parses brace patterns in a single pass and passes the pieces on to callbacks. Walk alone decides
 * the syntax; FormatText builds its output from the pieces and PlaceholdersOf collects the
 * indices, so both accept the same patterns. FormatText also refuses an index that has no
 * argument. Output gathered before a failure is dropped.
 */
#include "framework/TextFormat.h"

#include <functional>

namespace {

// Walks a pattern; `literal` gets plain text, `placeholder` each index. False on a bad pattern.
bool Walk(std::string_view pattern, const std::function<void(std::string_view)>& literal,
          const std::function<bool(int)>& placeholder) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // A closing brace outside a placeholder must be doubled: "a}}b" gives "a", "}" and "b",
        // while "a}b" fails.
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                literal("}");
                i += 2;
                continue;
            }
            return false;
        }
        // Plain text goes out as one run up to the next brace. The current character is not a
        // brace, so the run is never empty and the loop moves on.
        if (c != '{') {
            std::size_t next = pattern.find_first_of("{}", i);
            if (next == std::string_view::npos) {
                next = pattern.size();
            }
            literal(pattern.substr(i, next - i));
            i = next;
            continue;
        }
        // Tested before an index is read, so "{{0}}" gives the text "{0}" and not an argument.
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            literal("{");
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        long index = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            index = index * 10 + (pattern[j] - '0');
            // Checked after each digit, so a long run of digits cannot overflow index; 1000000
            // still passes and 1000001 fails.
            if (index > 1000000) {
                return false;
            }
            ++j;
        }
        // Refuses "{}" (no digits), "{1" (text ends) and "{0:N}" (something other than the closing
        // brace after the digits).
        if (j == i + 1 || j >= pattern.size() || pattern[j] != '}') {
            return false;
        }
        if (!placeholder(static_cast<int>(index))) {
            return false;
        }
        i = j + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    const bool ok = Walk(
        pattern, [&](std::string_view text) { out.append(text); },
        [&](int index) {
            if (index < 0 || static_cast<std::size_t>(index) >= args.size()) {
                return false;
            }
            out.append(args[static_cast<std::size_t>(index)]);
            return true;
        });
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> FormatText(std::string_view pattern,
                                      std::initializer_list<std::string_view> args) {
    std::vector<std::string> list;
    for (std::string_view a : args) {
        list.emplace_back(a);
    }
    return FormatText(pattern, list);
}

// Repeated indices collapse and come out sorted: "{1} {0} {1}" gives 0 and 1.
std::optional<std::set<int>> PlaceholdersOf(std::string_view pattern) {
    std::set<int> found;
    const bool ok = Walk(
        pattern, [](std::string_view) {},
        [&](int index) {
            found.insert(index);
            return true;
        });
    if (!ok) {
        return std::nullopt;
    }
    return found;
}
