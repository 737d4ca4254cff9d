/*
 * Offers gold for watching a rewarded video and moves the dialog through three texts: the offer,
 * the loading text and the thanks. OnShow loads the translations, works out the amount and shows
 * the offer. ClickWatch switches to the loading text and hands OnWatchAdsReward to the ads
 * service, which answers later with the credited gold. Only a positive answer asks for the
 * player's new balance and shows the thanks, using the answered amount rather than the announced
 * one.
 */
#include "ui/ads/AdsDialog.h"

#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "link/GameManagerClient.h"
#include "services/ads/AdsManager.h"

#include <charconv>
#include <optional>

namespace {

// A translation with its values filled in; a text that is no valid pattern is shown as it is (and logged).
std::string Formatted(const std::string& pattern, std::initializer_list<std::string_view> values) {
    if (std::optional<std::string> text = FormatText(pattern, values)) {
        return *text;
    }
    Host::Debug::LogError("AdsDialog: \"" + pattern + "\" is not a valid text pattern");
    return pattern;
}

std::string Gold(std::int64_t amount) {
    return GameUtils::FormatMoneyDot(amount, ".");
}

// Zero when no profile exists yet, so the dialog can still open and then offers 0 gold.
std::int64_t ConfiguredReward() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->GetMoneyRewardAds() : 0;
}

// The openers box the amount as a 64-bit integer; its decimal text is read as well.
std::optional<std::int64_t> ReadAmount(const std::any& data) {
    // any_cast matches the exact stored type and does not convert, so a plain int needs a branch
    // of its own below.
    if (const auto* amount = std::any_cast<std::int64_t>(&data)) {
        return *amount;
    }
    if (const auto* amount = std::any_cast<int>(&data)) {
        return *amount;
    }
    if (const auto* text = std::any_cast<std::string>(&data)) {
        std::int64_t value = 0;
        const char* end = text->data() + text->size();
        const auto [at, error] = std::from_chars(text->data(), end, value);
        // The number must fill the whole text: "2500" gives 2500, while "a lot", an empty text or
        // a value too large for 64 bits gives nothing.
        if (error == std::errc() && at == end) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

void AdsDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    // The texts must be loaded before ParseData, because it ends by formatting the offer with
    // them.
    ParseLanguagekey();
    ParseData();
}

void AdsDialog::ParseLanguagekey() {
    titleBeforeWatch = CommonText("ADS_TITLE_BEFOREWATCH");
    titleAftereWatch = CommonText("ADS_TITLE_AFTERWATCH");
    desBeforeWatch = CommonText("ADS_DES_BEFOREWATCH");
    desAftereWatch = CommonText("ADS_DES_AFTERWATCH");
    desLoading = CommonText("ADS_DES_LOADING");
}

void AdsDialog::ParseData() {
    if (!data.has_value()) {
        // A missing amount quietly takes the configured reward, whereas one of an unreadable type
        // or text is also logged. A given 0 counts as an amount and is shown as 0.
        coinGet = ConfiguredReward();
    } else if (std::optional<std::int64_t> amount = ReadAmount(data)) {
        coinGet = *amount;
    } else {
        Host::Debug::LogError("AdsDialog: the reward is not an amount; the configured one is shown");
        coinGet = ConfiguredReward();
    }
    coinFormat = Gold(coinGet);
    ShowContentBeforeWatch();
}

void AdsDialog::ShowContentBeforeWatch() {
    SetTitle(Formatted(titleBeforeWatch, {}));
    SetDescription(Formatted(desBeforeWatch, {coinFormat}));
}

void AdsDialog::ShowLoading() {
    SetDescription(Formatted(desLoading, {}));
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(true);
}

void AdsDialog::ClickWatch() {
    SoundManager* sound = SoundManager::Instance();
    sound->PlayButtonClick();
    ShowLoading();
    AdsManager* ads = AdsManager::Instance();
    ads->ShowVideoReward(AdsManager::RewardCallback(*this, &AdsDialog::OnWatchAdsReward));
}

void AdsDialog::OnWatchAdsReward(std::int64_t coin) {
    Host::Debug::Log("AdsDialog: watch ads reward " + std::to_string(coin));
    if (coin <= 0) {
        return; // not watched to its end (or nothing credited): the loading text stays
    }
    GameManagerClient* client = GameManagerClient::Instance();
    client->UpdateMoneyRequest();
    ShowContentAfterWatch(coin);
}

void AdsDialog::ShowContentAfterWatch(std::int64_t coin) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(false);
    // Takes the credited amount, so an offer of 500 answered with 1000 shows "1.000" in both
    // texts.
    const std::string gold = Gold(coin);
    SetTitle(Formatted(titleAftereWatch, {gold}));
    // The offer text is reused as the second line and is filled in first. The thanks text goes in
    // as a value, not as a pattern of its own.
    SetDescription(Formatted("{0} \n {1}", {desAftereWatch, Formatted(desBeforeWatch, {gold})}));
}

void AdsDialog::SetTitle(const std::string& text) {
    // A template without this label is accepted; the text is then simply not shown.
    if (Host::Ui::Text* label = txtTitle.Get()) {
        label->SetText(text);
    }
}

void AdsDialog::SetDescription(const std::string& text) {
    if (Host::Ui::Text* label = txtDescrip.Get()) {
        label->SetText(text);
    }
}

void AdsDialog::Bind(AdsDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("txtTitle", c.txtTitle);
    b.Reference("txtDescrip", c.txtDescrip);
}
