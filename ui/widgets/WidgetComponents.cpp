/*
 * Ties the type and method names used in template data to the C++ classes, to the functions that
 * bind their fields and to their change handlers.
 */
#include "ui/widgets/WidgetComponents.h"

#include "host/core/ComponentRegistry.h"
#include "ui/widgets/LayoutCustom.h"
#include "ui/widgets/TabBase.h"
#include "ui/widgets/TextProgress.h"
#include "ui/widgets/ToggleFx.h"

void RegisterWidgetComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    using Talvor::Components::LayoutCustom;

    ComponentRegistry::Register<TabBase>("TabBase", &TabBase::Bind);
    ComponentRegistry::Register<Tab>("Tab", [](Tab& t, ComponentBinding& b) { Tab::BindBase(t, b); });
    ComponentRegistry::Register<TabContent>("TabContent", &TabContent::Bind);
    ComponentRegistry::Register<TextProgress>("TextProgress", &TextProgress::Bind);
    ComponentRegistry::Register<ToggleFx>("ToggleFx",
                                          [](ToggleFx& t, ComponentBinding& b) { ToggleFx::BindBase(t, b); });
    // This type adds no fields of its own, so the binding of its base class covers its data.
    ComponentRegistry::Register<userCustomTogglt>(
        "userCustomTogglt", [](userCustomTogglt& t, ComponentBinding& b) { ToggleFx::BindBase(t, b); });
    ComponentRegistry::Register<LayoutCustom>(
        "Talvor.Components.LayoutCustom",
        [](LayoutCustom& c, ComponentBinding& b) { LayoutCustom::BindBase(c, b); });

    // The marker toggles' change handler, named in data on their "onValueChanged".
    ComponentRegistry::RegisterMethod<ToggleFx>("ChangeShow", &ToggleFx::ChangeShow);
    // ChangeShow is virtual, so the pointer to the base method still runs the override on a
    // userCustomTogglt, which keeps its marker inverted.
    ComponentRegistry::RegisterMethod<userCustomTogglt>("ChangeShow", &ToggleFx::ChangeShow);
}
