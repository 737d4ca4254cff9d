#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <string>

namespace Host {
class ComponentBinding;
}
namespace Host::Ui {
class Image;
class Text;
} // namespace Host::Ui

// A progress bar (an image's fill amount) with an optional message label.
class TextProgress : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(TextProgress& c, Host::ComponentBinding& b);
    // The message label (may be absent) and the filled image (template data).
    Host::WeakRef<Host::Ui::Text> txtMessage;
    Host::WeakRef<Host::Ui::Image> imgProgress;
    // The last values given to ParseData.
    float current = 0.0f;
    float total = 0.0f;

    // Stores the values, shows current / total on the bar and the message on the label.
    virtual void ParseData(float current, float total, const std::string& message);
    // Fills the bar to current / total (callers give a positive total).
    virtual void SetProgress(float current, float total);
    // Shows the bar's image and sets its fill amount (0..1).
    virtual void SetFill(float fill);
    // No message and a full bar.
    virtual void Clear();

    // The empty message hides the label's object; any other shows it with the text. Nothing without a label.
    void SetMessage(const std::string& message);

    // Binds `txtMessage` and `imgProgress` (for the registrations of derived types).
    static void BindBase(TextProgress& c, Host::ComponentBinding& b);
};
