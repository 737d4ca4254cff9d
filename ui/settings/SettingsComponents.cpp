#include "ui/settings/SettingsComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Text.h"
#include "host/ui/UiComponents.h"
#include "ui/settings/SettingDialog.h"

#include <nlohmann/json.hpp>

using Host::ComponentBinding;
using Host::ComponentRegistry;

void RegisterSettingsComponents() {
    ComponentRegistry::Register<SettingDialog>("SettingDialog", [](SettingDialog& d, ComponentBinding& b) {
        BaseDialog::BindBase(d, b);
        b.Property("define", d.define);
        b.Reference("dropLanguage", d.dropLanguage);
        b.Reference("tglSound", d.tglSound);
        b.Reference("tglVibrate", d.tglVibrate);
        b.Reference("tglChatBubble", d.tglChatBubble);
        b.Reference("tglHandStreght", d.tglHandStreght);
        b.Reference("tglQuickChat", d.tglQuickChat);
        b.Reference("AccountID", d.AccountID);
        b.Reference("DeviceID", d.DeviceID);
        b.Reference("FBID", d.FBID);
        b.Reference("txtAccountType", d.txtAccountType);
        b.Reference("pnAccountInfo", d.pnAccountInfo);
        b.Reference("pnHandRanking", d.pnHandRanking);
        b.Reference("pnSupport", d.pnSupport);
        b.Reference("pnLanguage", d.pnLanguage);
        b.Reference("txtVersion", d.txtVersion);
        b.References("tgllanguage", d.tgllanguage);
    });
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickAccountInfo", &SettingDialog::ClickAccountInfo);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickHandRankingo", &SettingDialog::ClickHandRankingo);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickSupport", &SettingDialog::ClickSupport);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickLanguage", &SettingDialog::ClickLanguage);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickSound", &SettingDialog::ClickSound);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickVibrate", &SettingDialog::ClickVibrate);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickChatBubble", &SettingDialog::ClickChatBubble);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickHandMeter", &SettingDialog::ClickHandMeter);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickQuickChat", &SettingDialog::ClickQuickChat);
    // The dropdown's change, bound in data without an argument: the dialog reads the selected option.
    ComponentRegistry::RegisterMethod<SettingDialog>(
        "Click_ChangeLanguage", static_cast<void (SettingDialog::*)()>(&SettingDialog::Click_ChangeLanguage));
    ComponentRegistry::RegisterMethod<SettingDialog>("Click_Privacy", &SettingDialog::Click_Privacy);
    ComponentRegistry::RegisterMethod<SettingDialog>("Click_Term", &SettingDialog::Click_Term);
    ComponentRegistry::RegisterMethod<SettingDialog>("Click_Service", &SettingDialog::Click_Service);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickLogout", &SettingDialog::ClickLogout);
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);

    ComponentRegistry::Register<SettingLangTgl>("SettingLangTgl", [](SettingLangTgl& t, ComponentBinding& b) {
        Host::Ui::BindToggle(t, b);
        b.Property("langKey", t.langKey);
    });
    ComponentRegistry::Register<SettingKeyText>(
        "SettingKeyText", [](SettingKeyText& t, ComponentBinding& b) { b.Property("key", t.key); });
}
