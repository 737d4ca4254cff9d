/*
 * Ties the names used by templates to C++ types and methods, so that the ads service and dialog
 * can be created by name and their buttons find their handlers.
 */
#include "ui/ads/AdsComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "services/ads/AdsManager.h"
#include "ui/ads/AdsDialog.h"

void RegisterAdsComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;

    ComponentRegistry::Register<AdsManager>("AdsManager");

    ComponentRegistry::Register<AdsDialog>("AdsDialog", &AdsDialog::Bind);
    ComponentRegistry::RegisterMethod<AdsDialog>("ClickWatch", &AdsDialog::ClickWatch);
    // The handler is inherited from BaseDialog but still needs its own entry under AdsDialog.
    ComponentRegistry::RegisterMethod<AdsDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
