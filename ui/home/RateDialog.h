#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"

#include <vector>

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Text;
}

// The small rating dialog of the bottom bar: the stars show the chosen count and the rate button thanks the
// player. Nothing is stored or sent.
class RateDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(RateDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::RateDialog;

    Host::WeakRef<Host::Ui::Text> txtTitle;
    // The filled stars, in order; as many as the dialog has stars.
    std::vector<Host::WeakRef<Host::GameObject>> imgRated;

    // Every show starts with no star and the asking title.
    void OnShow(std::any showData, std::function<void()> callback) override;
    void Clear();
    // Fills the stars up to the one at `index` (the first is 0).
    void ClickStar(int index);
    void ClickRate();
};
