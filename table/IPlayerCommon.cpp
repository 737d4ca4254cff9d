/*
 * Puts one player record on a seat's panel and keeps the avatar picture in step with it. ParseData
 * stores the record, falls back to the default picture when the face changes, then hands the
 * avatar to OnLoadAvartar, which either sets a built-in sprite or starts a coroutine that
 * downloads one. At most one download belongs to a panel: its handle is dropped before another
 * avatar is loaded and when the component is disabled or destroyed. The decoder that turns bytes
 * into a sprite is shared by all panels.
 */
#include "table/IPlayerCommon.h"

#include "framework/BoosterCommodity.h"
#include "framework/GameAssetConfigs.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/net/ImageDownload.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "table/TextCurrency.h"

#include <cctype>
#include <utility>

namespace {

// A function-local static is built on first use, so a decoder can be installed however early
// start-up code runs.
IPlayerCommon::AvatarDecoder& Decoder() {
    static IPlayerCommon::AvatarDecoder decoder;
    return decoder;
}

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values, which UTF-8 bytes can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsWebAddress(std::string_view text) {
    return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

} // namespace

void IPlayerCommon::Bind(IPlayerCommon& c, Host::ComponentBinding& b) {
    b.Reference("txtNickname", c.txtNickname);
    b.Reference("txtMoney", c.txtMoney);
    b.Reference("imgAvartar", c.imgAvartar);
}

void IPlayerCommon::SetAvatarDecoder(AvatarDecoder decoder) {
    Decoder() = std::move(decoder);
}

// fetch_ is left out on purpose: with a copied handle, DropDownload on the copy would stop the
// original's routine.
IPlayerCommon::IPlayerCommon(const IPlayerCommon& other)
    : Host::Component(other), txtNickname(other.txtNickname), txtMoney(other.txtMoney),
      imgAvartar(other.imgAvartar), user(other.user) {}

IPlayerCommon::~IPlayerCommon() = default;

// Without a bound record the label still shows the amount, but nothing is stored.
void IPlayerCommon::setMoney(std::int64_t money) {
    if (user) {
        user->money = money;
    }
    if (TextCurrency* label = txtMoney.Get()) {
        label->ParseData(BoosterCommodity(BoosterType::GOLD, money));
    }
}

void IPlayerCommon::onShowMoney(bool isOn) {
    if (TextCurrency* label = txtMoney.Get()) {
        label->gameObject().SetActive(isOn);
    }
}

void IPlayerCommon::ParseData(const IPlayerModel& model) {
    // Another player (or another avatar) starts from the default picture: an avatar that is empty, unknown,
    // not downloaded or not a picture must not leave the previous player's face on the seat.
    const bool newFace = !user || user->userId != model.userId || user->avatar != model.avatar;
    user = model;
    if (newFace) {
        ShowDefaultAvatar();
    }
    OnLoadAvartar(model.avatar);
    setMoney(model.money);
    setNickname(model.nickName);
}

void IPlayerCommon::setNickname(const std::string& nickname) {
    if (Host::Ui::Text* label = txtNickname.Get()) {
        label->SetText(nickname);
    }
}

void IPlayerCommon::SetColorAvatar(Host::Ui::Color color) {
    if (Host::Ui::Image* image = imgAvartar.Get()) {
        image->SetColor(color);
    }
}

void IPlayerCommon::ShowDefaultAvatar() {
    const std::shared_ptr<const AvatarsConfigs> configs = AvatarsConfigs::Instance();
    Host::Ui::Image* image = imgAvartar.Get();
    if (image == nullptr || !configs) {
        return;
    }
    if (Picture sprite = configs->GetAvatarByID({})) {
        image->SetSprite(std::move(sprite));
    }
}

void IPlayerCommon::OnLoadAvartar(const std::string& avatar) {
    // A new avatar replaces whatever an earlier download would have shown.
    DropDownload();
    const std::shared_ptr<const AvatarsConfigs> configs = AvatarsConfigs::Instance();
    if (configs && configs->isAvatarValid(avatar)) {
        if (Picture sprite = configs->GetAvatarByID(avatar)) {
            if (Host::Ui::Image* image = imgAvartar.Get()) {
                image->SetSprite(std::move(sprite));
            }
        }
        // A valid built-in id ends here even when it gave no sprite, so it is never tried as an
        // address.
        return;
    }
    // Only web addresses are fetched, and only while the panel is on screen.
    if (!IsWebAddress(avatar) || !gameObject().activeInHierarchy() || !Decoder()) {
        return;
    }
    // The handle is kept so that DropDownload can stop this routine later.
    fetch_ = StartCoroutine(FetchAvatar(avatar));
}

// `url` is taken by value because the coroutine outlives the call that started it; a reference to
// the caller's string could dangle after the first suspension.
Host::Routine IPlayerCommon::FetchAvatar(std::string url) {
    // The decoder is asked when the bytes are there, so one removed meanwhile shows nothing.
    co_await Host::DownloadSprite(std::move(url), imgAvartar, [](std::string_view bytes) {
        const AvatarDecoder& decoder = Decoder();
        return decoder ? decoder(bytes) : Host::Ui::SpritePtr{};
    });
}

void IPlayerCommon::DropDownload() {
    if (fetch_) {
        StopCoroutine(fetch_);
        // Resetting the handle makes a repeated call harmless, as when disabling is followed by
        // destruction.
        fetch_ = {};
    }
}

// A download stopped here is not resumed on enabling; the next OnLoadAvartar starts afresh.
void IPlayerCommon::OnDisable() {
    DropDownload();
}

void IPlayerCommon::OnDestroy() {
    DropDownload();
}
