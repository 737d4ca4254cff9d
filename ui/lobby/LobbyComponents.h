#pragma once

// Registers the lobby's component types with the component registry, so the lobby templates create and bind
// them by name: "LobbyDialog", "LobbyTabbase", "LobbyroomItem" and "CreateRoomDialog", with their button
// handlers (LobbyDialog: ClickQuickJoin, ClickRefresh, ClickCreateaRoom, ClickCloseDialog; LobbyroomItem:
// OnClick; CreateRoomDialog: Click_ChangeValue (int step), Click_BuyChip, Click_CreateaRoom,
// ClickCloseDialog). Call once at start-up, after the toolkit's, the framework's and the generic widgets'
// registrations (the lobby's tabs are the widgets' "Tab").
void RegisterLobbyComponents();
