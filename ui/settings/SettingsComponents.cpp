/*
 * Publishes the settings dialog, its language toggle and its keyed label to the component registry
 * under string names. Each type is registered with its Bind function, and the dialog's handlers
 * are registered by name so that template data can call them. The names are plain strings, so
 * renaming one here also means changing the data that uses it.
 */
#include "ui/settings/SettingsComponents.h"

#include "host/core/ComponentRegistry.h"
#include "ui/settings/SettingDialog.h"

using Host::ComponentRegistry;

void RegisterSettingsComponents() {
    ComponentRegistry::Register<SettingDialog>("SettingDialog", &SettingDialog::Bind);
    // The four side-panel handlers take a bool, so one method serves both the opening and the
    // closing button.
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
    // Inherited from BaseDialog, but registered for SettingDialog.
    ComponentRegistry::RegisterMethod<SettingDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);

    // ChangeLanguage needs no registration here, because Init attaches it in code.
    ComponentRegistry::Register<SettingLangTgl>("SettingLangTgl", &SettingLangTgl::Bind);
    ComponentRegistry::Register<SettingKeyText>("SettingKeyText", &SettingKeyText::Bind);
}
