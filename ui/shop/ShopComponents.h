#pragma once

// Registers the shop's component types and handler methods with the component registry, so templates create
// and bind them by name: "ShopDialog", "ShopTabContent", "ShopItem", "SaleDialog", "SaleItem", and the
// purchase service "IAPManager" (for a scene that carries it). Call once at start-up, after the toolkit's and
// the widgets' registrations.
void RegisterShopComponents();
