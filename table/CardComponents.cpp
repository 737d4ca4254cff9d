#include "table/CardComponents.h"

#include "host/core/ComponentRegistry.h"
#include "table/CardManager.h"

void RegisterCardComponents() {
    Host::ComponentRegistry::Register<ICard>("ICard", &ICard::Bind);
    Host::ComponentRegistry::Register<CardManager>("CardManager");
}
