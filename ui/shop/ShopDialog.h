#pragma once

#include "framework/BaseDialog.h"
#include "host/core/Routine.h"
#include "services/iap/ShopConfigs.h"
#include "ui/widgets/TabBase.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace Host {
class ComponentBinding;
class Template;
namespace Ui {
class Text;
}
} // namespace Host

class ShopItem;

// A page of the shop: shown by activating its own object and hidden by deactivating it.
class ShopTabContent : public TabContent {
public:
    // Binds the template data of the component.
    static void Bind(ShopTabContent& c, Host::ComponentBinding& b);
    void AnimationShow() override;
    void AnimationHide() override;
};

// The shop: the coin page (catalogue records of type COIN) and the offer page (type OFFER, with the
// watch-an-ad item) behind a tab bar. Shown with a boxed int tab index (0 without data); the panel slides up
// from below. Rows are created at most `limitItemPerFrame` per frame per page, pooled, and refilled at every
// showing.
class ShopDialog : public BaseDialog {
public:
    // Stored with the template.
    struct ShopDefine {
        int limitItemPerFrame = 5;
        float posShowDialog = 0.0f;
        float posHideDialog = -750.0f;
    };

    // The row template (an object template with a ShopItem), used for both pages.
    std::shared_ptr<const Host::Template> pfItem;
    Host::WeakRef<Host::Transform> pnCoin;
    Host::WeakRef<Host::Transform> pnOffer;
    std::vector<ShopConfig> coinConfig;
    std::vector<ShopConfig> offerConfig;
    // The row pools, created on first use.
    std::optional<std::vector<Host::WeakRef<ShopItem>>> readyCoin;
    std::optional<std::vector<Host::WeakRef<ShopItem>>> readyOffer;
    ShopDefine define;
    Host::WeakRef<Host::Ui::Text> txtWatchAdsAmount;
    Host::WeakRef<TabBase> tabController;
    Host::WeakRef<Host::Ui::Text> txtAdsAmount;
    // The close hook of the current showing.
    std::function<void()> callbackClose;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void AnimationShow() override;
    void AnimationHide() override;
    void OnCloseDialog() override;

    // Sets the close hook (after the showing, which clears it).
    void ParseEventClose(std::function<void()> hook);
    void ParseData();
    // Stops the row routines and puts the panel at its hidden height.
    void Clear();
    void ParseAdsAmount();
    Host::Routine ParseShopCoin();
    Host::Routine ParseShopOffer();

    static void Bind(ShopDialog& d, Host::ComponentBinding& b);

private:
    Host::Routine FillPage(std::optional<std::vector<Host::WeakRef<ShopItem>>>& pool,
                           Host::WeakRef<Host::Transform> parent, const std::vector<ShopConfig>& records);
};

void from_json(const nlohmann::json& j, ShopDialog::ShopDefine& define);
