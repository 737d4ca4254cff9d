#pragma once

// Registers the poker table's dialog component types and their handler methods for templates.
void RegisterPokerDialogComponents();
