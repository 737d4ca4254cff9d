#pragma once

#include "framework/BaseDialog.h"
#include "host/core/Object.h"

#include <memory>
#include <vector>

namespace Host {
class ComponentBinding;
class Template;
} // namespace Host

class SaleItem;

// The sale dialog: the catalogue records of type SALE, each with its discount. Rows are created all at
// once, pooled, and refilled at every showing; surplus rows are hidden.
class SaleDialog : public BaseDialog {
public:
    // The row template (an object template with a SaleItem).
    std::shared_ptr<const Host::Template> pfItem;
    std::vector<Host::WeakRef<SaleItem>> readyItem;
    Host::WeakRef<Host::Transform> pnShow;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void ParseData();

    static void Bind(SaleDialog& d, Host::ComponentBinding& b);
};
