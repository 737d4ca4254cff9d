#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/core/MonoSingleton.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class ComponentBinding;
}

// The first part of every localisation term.
enum class LanguageCategory { Default = 0, Commons = 1, Pokers = 2 };
// The offered languages; their member names are the language names of the store and the saved record.
enum class Language { Vietnamese = 0, English = 1 };

std::string_view LanguageCategoryName(LanguageCategory category);
std::string_view LanguageName(Language language);

// The localisation lookup: a term "<category>/<key>" translated by the localisation store in the current
// language; an absent or empty translation gives the key.
class LanguageManager : public MonoSingleton<LanguageManager> {
public:
    // The name of the current language.
    std::string Language = "English";

    std::string GetString(std::string_view key, LanguageCategory category = LanguageCategory::Commons) const;
    // Makes the saved language current, then runs the callback.
    void OnLoadData(const std::function<void()>& callback = {});
    // Makes the language current and saves it in the saved record.
    void ChangeLanguage(const std::string& name);
    void ChangeLanguage(::Language language);
    bool IsLanguage(std::string_view name) const;
    std::vector<std::string> AllLanguage() const;

    // Raised after every ChangeLanguage: keyed texts on screen show the new language at once.
    Host::Event<> OnLanguageChanged;
};

// A label that shows the Commons text of its key in the current language: set when it is enabled and again
// at each language change while it is enabled. Scene and template data put it beside the label's Text.
class LocalizedText : public Host::Component {
public:
    std::string key;

    void Refresh();
    static void Bind(LocalizedText& c, Host::ComponentBinding& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanguageChanged() { Refresh(); }
};

// The Commons text of a key (LanguageManager.GetString).
std::string CommonText(std::string_view key);
