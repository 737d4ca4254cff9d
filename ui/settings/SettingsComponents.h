#pragma once

// Registers the settings dialog's component types (SettingDialog, SettingLangTgl, SettingKeyText) and the
// dialog's handler methods with the component registry. Call once at start-up, after the UI toolkit's and
// the framework's registrations.
void RegisterSettingsComponents();
