/*
 * Looks up translated texts and keeps the localisation store, the saved record and the labels on
 * screen in the same language. Changes pass through ChangeLanguage by name, which updates the
 * store and the record and then raises OnLanguageChanged; each enabled LocalizedText answers by
 * fetching its text again through CommonText.
 */
#include "framework/LanguageManager.h"

#include "host/ui/Text.h"

#include "framework/ClientServices.h"
#include "framework/GameDataManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/services/LocalisationStore.h"
#include "host/ui/Text.h"

std::string_view LanguageCategoryName(LanguageCategory category) {
    switch (category) {
    case LanguageCategory::Default:
        return "Default";
    case LanguageCategory::Commons:
        return "Commons";
    case LanguageCategory::Pokers:
        return "Pokers";
    }
    // Reached only by a value outside the enumerators, which C++ allows through a cast.
    return "Default";
}

std::string_view LanguageName(Language language) {
    return language == Language::Vietnamese ? "Vietnamese" : "English";
}

std::string LanguageManager::GetString(std::string_view key, LanguageCategory category) const {
    // Key "OK" in Commons becomes the term "Commons/OK"; when it has no translation the caller
    // gets "OK" without the category.
    std::string term(LanguageCategoryName(category));
    term.push_back('/');
    term.append(key);
    std::string text = ClientServices::Localisation().GetTranslation(term);
    if (text.empty()) {
        return std::string(key);
    }
    return text;
}

void LanguageManager::OnLoadData(const std::function<void()>& callback) {
    std::string saved = "English";
    // Without a loaded record there is no saved choice, and English stays.
    if (UserLanguage* language = UserLanguage::Instance()) {
        saved = language->Language;
    }
    // Uses the ordinary change, so loading also writes the record back and raises the event before
    // the callback runs.
    ChangeLanguage(saved);
    if (callback) {
        callback();
    }
}

void LanguageManager::ChangeLanguage(const std::string& name) {
    Language = name;
    if (!ClientServices::Localisation().SetCurrentLanguage(name)) {
        Host::Debug::LogWarning("Unknown language: " + name);
    }
    if (UserLanguage* language = UserLanguage::Instance()) {
        language->ChangeLanguage(name);
    }
    // Raised last, because listeners read the store and must find the new language already
    // current.
    OnLanguageChanged.Invoke();
}

void LanguageManager::ChangeLanguage(::Language language) {
    ClientServices::Localisation().SetCurrentLanguage(LanguageName(language));
    // Reads the name back from the store, then lets the other overload do the saving and raise the
    // event once.
    ChangeLanguage(ClientServices::Localisation().CurrentLanguage());
}

bool LanguageManager::IsLanguage(std::string_view name) const {
    return ClientServices::Localisation().CurrentLanguage() == name;
}

std::vector<std::string> LanguageManager::AllLanguage() const {
    return ClientServices::Localisation().EnabledLanguages();
}

std::string CommonText(std::string_view key) {
    return LanguageManager::Instance()->GetString(key, LanguageCategory::Commons);
}

void LocalizedText::Bind(LocalizedText& c, Host::ComponentBinding& b) {
    b.Property("key", c.key);
}

void LocalizedText::Refresh() {
    // A label without a key keeps the text it already has.
    if (key.empty()) {
        return;
    }
    if (Host::Ui::Text* text = gameObject().GetComponent<Host::Ui::Text>()) {
        text->SetText(CommonText(key));
    }
}

void LocalizedText::OnEnable() {
    LanguageManager* manager = LanguageManager::Instance();
    const Host::Delegate<void()> listener(*this, &LocalizedText::OnLanguageChanged);
    // Removing first keeps a single registration, so one language change refreshes the label once.
    manager->OnLanguageChanged.Remove(listener);
    manager->OnLanguageChanged.Add(listener);
    // Language changes made while the label was disabled did not reach it, so it catches up here.
    Refresh();
}

void LocalizedText::OnDisable() {
    // Asks for an existing manager only; if it has already gone there is no registration left to
    // remove.
    if (LanguageManager* manager = LanguageManager::ExistingInstance()) {
        manager->OnLanguageChanged.Remove(Host::Delegate<void()>(*this, &LocalizedText::OnLanguageChanged));
    }
}
