#include "table/CardComponents.h"

#include "host/core/ComponentRegistry.h"
#include "table/CardManager.h"
#include "table/ICard.h"

void BindCard(ICard& card, Host::ComponentBinding& b) {
    b.Reference("panel", card.panel);
    b.Reference("imgCard", card.imgCard);
    b.Property("id", card.id);
}

void RegisterCardComponents() {
    Host::ComponentRegistry::Register<ICard>("ICard",
                                             [](ICard& c, Host::ComponentBinding& b) { BindCard(c, b); });
    Host::ComponentRegistry::Register<CardManager>("CardManager");
}
