/*
 * Turns tab-separated text into a table of terms and serves lookups from it in one current
 * language. Parse takes the first non-empty line as the columns; later lines become rows whose
 * texts sit at the same index as their language, and lookups rely on that shared index. Problems
 * are gathered in the result and logged by the store, which swaps its table only after a
 * successful parse. The current language is kept apart from the table, so it survives a reload.
 */
#include "host/services/LocalisationStore.h"

#include "host/services/PrivateFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Host {
namespace {

constexpr std::size_t kMaxTableBytes = 16 * 1024 * 1024;

// Decodes each sequence to its code point, because correct bit patterns alone don't prove valid
// UTF-8. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and passes; C0 AF gives 0x2F, below the two-byte
// minimum of 0x80, and fails.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text stops here, before the loop reads past it.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Returns at least one cell, even for an empty line, so the caller may use cells[0] unchecked. A
// trailing tab yields a final empty cell. The cells are views into the text behind `line`.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Works left to right and consumes both characters of a known escape, so an escaped backslash
// followed by n stays a backslash and an n. An unknown escape, or a lone backslash at the end, is
// kept as written.
std::string Unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            char next = cell[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(cell[i]);
    }
    return out;
}

} // namespace

LocalisationTable::ParseResult LocalisationTable::Parse(std::string_view text) {
    ParseResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    LocalisationTable& table = result.table;
    bool haveHeader = false;
    std::size_t lineNumber = 0;
    std::vector<bool> usableColumn; // per language column: false for an unnamed or repeated one
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On an unterminated last line `end` is npos, and npos + 1 would wrap to 0 and remove
        // nothing, so the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        auto problem = [&](const std::string& what) {
            result.problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
        };
        if (!IsValidUtf8(line)) {
            // Without a readable header no cell can be tied to a language, so parsing ends with
            // `ok` still false; a bad later line costs only itself.
            problem(haveHeader ? "not UTF-8; skipped" : "the header is not UTF-8");
            if (!haveHeader) {
                return result;
            }
            continue;
        }
        auto cells = SplitTabs(line);
        if (!haveHeader) {
            haveHeader = true;
            for (std::size_t i = 1; i < cells.size(); ++i) {
                std::string name(cells[i]);
                bool usable = !name.empty() && std::find(table.languages_.begin(), table.languages_.end(),
                                                         name) == table.languages_.end();
                if (!usable) {
                    problem(name.empty()
                                ? "an unnamed language column; ignored"
                                : "the language " + name + " has two columns; the second is ignored");
                }
                // An ignored column still takes a slot, under an empty name, so later columns keep
                // their index. Key, English, English, Vietnamese gives {English, "", Vietnamese},
                // and Vietnamese at index 2 still matches cell 3.
                table.languages_.push_back(usable ? name : std::string());
                usableColumn.push_back(usable);
            }
            continue;
        }
        std::string term(cells[0]);
        if (term.empty()) {
            problem("no term; skipped");
            continue;
        }
        bool overflow = false;
        // Cell 0 is the term, so with two languages the check starts at cell 3. Extra cells are
        // tolerated while they are empty, as trailing tabs leave them.
        for (std::size_t i = table.languages_.size() + 1; i < cells.size(); ++i) {
            overflow = overflow || !cells[i].empty();
        }
        if (overflow) {
            problem("more cells than languages for " + term + "; skipped");
            continue;
        }
        if (table.texts_.count(term)) {
            problem("the term " + term + " appears again; the first one is kept");
            continue;
        }
        // Sized by the header, not by this line's cells, so every row has a text for each language
        // index; short lines leave empty strings.
        std::vector<std::string> texts(table.languages_.size());
        for (std::size_t i = 0; i < texts.size() && i + 1 < cells.size(); ++i) {
            if (usableColumn[i]) {
                texts[i] = Unescape(cells[i + 1]);
            }
        }
        table.texts_.emplace(std::move(term), std::move(texts));
    }
    if (!haveHeader) {
        result.problems.push_back("no header line");
        return result;
    }
    result.ok = true;
    return result;
}

LocalisationTable::ParseResult LocalisationTable::LoadFile(const std::filesystem::path& file) {
    auto read = PrivateFile::Read(file, kMaxTableBytes);
    if (read.status != PrivateFile::ReadStatus::Ok) {
        ParseResult result;
        result.problems.push_back("cannot read " + file.string() + ": " +
                                  (read.status == PrivateFile::ReadStatus::Missing
                                       ? std::string("no such file")
                                       : read.error.message()));
        return result;
    }
    return Parse(read.bytes);
}

std::string LocalisationTable::Text(std::string_view term, std::string_view language) const {
    // Ignored columns are stored under an empty name, so an empty language would otherwise match
    // one of them.
    if (language.empty()) {
        return {};
    }
    auto column = std::find(languages_.begin(), languages_.end(), language);
    auto row = texts_.find(term);
    if (column == languages_.end() || row == texts_.end()) {
        return {};
    }
    return row->second[static_cast<std::size_t>(column - languages_.begin())];
}

LocalisationStore::LocalisationStore(std::vector<std::string> enabledLanguages, std::string initialLanguage,
                                     ServiceLogSink log)
    : enabled_(std::move(enabledLanguages)), log_(std::move(log)) {
    // A refused initial language is logged as a warning, then the first enabled one takes over.
    // With no enabled languages, `current_` stays empty and lookups return empty texts.
    if (!SetCurrentLanguage(initialLanguage) && !enabled_.empty()) {
        current_ = enabled_.front();
    }
}

bool LocalisationStore::LoadFile(const std::filesystem::path& file) {
    auto result = LocalisationTable::LoadFile(file);
    for (const auto& problem : result.problems) {
        ServiceLog(log_, result.ok ? ServiceLogLevel::Warning : ServiceLogLevel::Error,
                   "localisation table " + file.string() + ": " + problem);
    }
    if (!result.ok) {
        return false;
    }
    // Replaces the whole table; terms from the earlier one are not merged in.
    table_ = std::move(result.table);
    return true;
}

bool LocalisationStore::SetCurrentLanguage(std::string_view name) {
    if (std::find(enabled_.begin(), enabled_.end(), name) == enabled_.end()) {
        ServiceLog(log_, ServiceLogLevel::Warning,
                   "localisation: " + std::string(name) + " is not an enabled language; the language stays " +
                       (current_.empty() ? std::string("unset") : current_));
        return false;
    }
    current_.assign(name);
    return true;
}

std::string LocalisationStore::GetTranslation(std::string_view term) const {
    return table_.Text(term, current_);
}

} // namespace Host
