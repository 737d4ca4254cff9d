#pragma once

namespace Core::Proto {
class GetInfoOtherUserResponseBean;
}

// Registers the profile's component types with the component registry, so templates and scenes create and
// bind them by name: "UserAvatar", "UserNickname", "UserMoney", "UserInfoDialog", "OtherInfoDialog" and
// "AvatarChangeItem", with the handler methods "UserAvatar.ClickAvatar", "UserMoney.ClickMoney",
// "AvatarChangeItem.ClickChangeAvatar" (bool) and, on both dialogs, "ClickCustom" (bool), "ClickStat" (bool)
// and "ClickCloseDialog". Call once at start-up, after the toolkit's, the framework's and the generic
// widgets' registrations.
void RegisterProfileComponents();

// Opens the profile dialog for a profile reply: the own profile (UserInfoDialog) when `own`, another player's
// (OtherInfoDialog) otherwise, with the reply as the dialog's data. The client installs it as
// FrameworkLinkHooks::openProfileDialog; the link hides the busy panel itself.
void OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply);
