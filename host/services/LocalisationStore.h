#pragma once

#include "host/services/ServiceLog.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// The translations of the game's terms ("Category/Key"), in the current language. Main thread only.
class ILocalisationStore {
public:
    virtual ~ILocalisationStore() = default;

    virtual std::string CurrentLanguage() const = 0;
    // Makes `name` current when it is one of the enabled languages; otherwise nothing changes and the
    // answer is false.
    virtual bool SetCurrentLanguage(std::string_view name) = 0;
    // The enabled languages by name, in their fixed order.
    virtual std::vector<std::string> EnabledLanguages() const = 0;
    // The translation of `term` in the current language; empty when the term is unknown or has no text in
    // that language.
    virtual std::string GetTranslation(std::string_view term) const = 0;
};

// A table of translations read from one tab-separated UTF-8 file:
//
//   Key<TAB>English<TAB>Vietnamese
//   Commons/RATE_TITLE<TAB>Rate us<TAB>Đánh giá
//
// The first line names the columns: the term column, then one column per language. Each further line is
// a term and its texts. In a text, "\n" stands for a line break, "\t" for a tab and "\\" for a backslash.
// Empty lines are skipped, a missing trailing cell is an empty text, a UTF-8 byte-order mark and CR LF line
// ends are accepted.
class LocalisationTable {
public:
    struct ParseResult;

    // Problems are reported with their line number; a line with a problem is skipped, the rest is kept.
    static ParseResult Parse(std::string_view text);
    static ParseResult LoadFile(const std::filesystem::path& file);

    const std::vector<std::string>& Languages() const { return languages_; }
    std::size_t TermCount() const { return texts_.size(); }
    // The text of `term` in `language`; empty when either is unknown.
    std::string Text(std::string_view term, std::string_view language) const;

private:
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<std::string>, std::less<>> texts_;
};

struct LocalisationTable::ParseResult {
    LocalisationTable table;
    // False when no table could be read at all (missing file, no header line).
    bool ok = false;
    std::vector<std::string> problems;
};

// The localisation store over one table. The enabled languages are fixed; a table column of another
// language is ignored, and an enabled language without a column has no texts.
class LocalisationStore final : public ILocalisationStore {
public:
    // The table file under the assets folder.
    static constexpr const char* kTablePath = "Localization/Texts.tsv";

    explicit LocalisationStore(std::vector<std::string> enabledLanguages = {"English", "Vietnamese"},
                               std::string initialLanguage = "English", ServiceLogSink log = {});

    // Replaces the table with the one in `file`; every problem is logged as a warning, a file that cannot
    // be read as an error (the store then keeps its old table). False when the file could not be read.
    bool LoadFile(const std::filesystem::path& file);
    void SetTable(LocalisationTable table) { table_ = std::move(table); }
    const LocalisationTable& Table() const { return table_; }

    std::string CurrentLanguage() const override { return current_; }
    bool SetCurrentLanguage(std::string_view name) override;
    std::vector<std::string> EnabledLanguages() const override { return enabled_; }
    std::string GetTranslation(std::string_view term) const override;

private:
    std::vector<std::string> enabled_;
    std::string current_;
    LocalisationTable table_;
    ServiceLogSink log_;
};

} // namespace Host
