/*
 * Turns two numbers and a message into the state of an image and a label. ParseData keeps the
 * values, then hands their quotient through SetProgress to SetFill and the text to SetMessage.
 * Both widgets are looked up through weak references at each use, so one that is gone is skipped.
 */
#include "ui/widgets/TextProgress.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

void TextProgress::ParseData(float newCurrent, float newTotal, const std::string& message) {
    current = newCurrent;
    total = newTotal;
    SetProgress(current, total);
    SetMessage(message);
}

void TextProgress::SetMessage(const std::string& message) {
    Host::Ui::Text* label = txtMessage.Get();
    if (label == nullptr) {
        return;
    }
    if (message.empty()) {
        label->gameObject().SetActive(false);
        return;
    }
    label->gameObject().SetActive(true);
    label->SetText(message);
}

void TextProgress::SetProgress(float value, float of) {
    // A total of 0 gives infinity or NaN; the image clamps the one and takes the other as empty.
    SetFill(value / of);
}

void TextProgress::SetFill(float fill) {
    if (Host::Ui::Image* image = imgProgress.Get()) {
        image->gameObject().SetActive(true);
        image->SetFillAmount(fill);
    }
}

void TextProgress::Clear() {
    // Goes through the setters and not ParseData, so `current` and `total` keep their last values;
    // 1 / 1 gives the full bar.
    SetMessage("");
    SetProgress(1.0f, 1.0f);
}

void TextProgress::BindBase(TextProgress& c, Host::ComponentBinding& b) {
    b.Reference("txtMessage", c.txtMessage);
    b.Reference("imgProgress", c.imgProgress);
}

void TextProgress::Bind(TextProgress& c, Host::ComponentBinding& b) {
    TextProgress::BindBase(c, b);
}
