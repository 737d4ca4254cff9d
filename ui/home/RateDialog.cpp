/*
 * Drives the rating dialog: opening it resets the title and stars, a star press switches the star
 * objects by index, and the rate button only swaps the title. The chosen count is held nowhere but
 * in which stars are active.
 */
#include "ui/home/RateDialog.h"

#include "framework/LanguageManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"

void RateDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    Clear();
}

void RateDialog::Clear() {
    for (const auto& star : imgRated) {
        if (Host::GameObject* object = star.Get()) {
            object->SetActive(false);
        }
    }
    if (Host::Ui::Text* title = txtTitle.Get()) {
        title->SetText(CommonText("RATE_TITLE"));
    }
}

void RateDialog::ClickStar(int index) {
    for (std::size_t k = 0; k < imgRated.size(); ++k) {
        if (Host::GameObject* object = imgRated[k].Get()) {
            // Index 2 shows stars 0 to 2 and hides the rest. A negative index hides them all; it
            // is tested before the cast, which would turn it into a huge unsigned number.
            object->SetActive(index >= 0 && k <= static_cast<std::size_t>(index));
        }
    }
}

void RateDialog::ClickRate() {
    if (Host::Ui::Text* title = txtTitle.Get()) {
        title->SetText(CommonText("RATE_THANK"));
    }
}

void RateDialog::Bind(RateDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("txtTitle", c.txtTitle);
    b.References("imgRated", c.imgRated);
}
