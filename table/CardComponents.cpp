/*
 * Ties two component names to their types; ICard also supplies Bind, which fills its template
 * data.
 */
#include "table/CardComponents.h"

#include "host/core/ComponentRegistry.h"
#include "table/CardManager.h"
#include "table/ICard.h"

void RegisterCardComponents() {
    Host::ComponentRegistry::Register<ICard>("ICard", &ICard::Bind);
    Host::ComponentRegistry::Register<CardManager>("CardManager");
}
