#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Fills "{0}", "{1}" ... of a translated text with arguments. "{{" and "}}" stand for a brace. Any other use
// of a brace, an index without an argument, or a placeholder with alignment or format parts is a bad
// pattern: the answer is then nullopt and the caller reports the failure. The arguments are inserted as
// they are, never read as patterns themselves.
[[nodiscard]] std::optional<std::string> FormatText(std::string_view pattern,
                                                    const std::vector<std::string>& args);
[[nodiscard]] std::optional<std::string> FormatText(std::string_view pattern,
                                                    std::initializer_list<std::string_view> args);

// The placeholder indices a text uses; nullopt when the text is not a valid pattern.
std::optional<std::set<int>> PlaceholdersOf(std::string_view pattern);
