#pragma once

#include "host/core/Component.h"

#include <functional>
#include <string>

namespace Host {
class GameObject;
namespace Ui {
class Button;
class InputField;
class Text;
} // namespace Ui
} // namespace Host

// A modal question in the game's own dialog style: a dimmed full-screen blocker (nothing behind it takes a
// press while it is up), a framed panel with a title, a text, an optional name field and two buttons. It
// lives on a persistent object with its own canvas above the scenes and the shared overlays. The stand-in
// store's purchase sheet and the stand-in social login's question use it.
class PromptPanel : public Host::Component {
public:
    static constexpr const char* kTemplatePath = "GUI/Dialog/Prompt/PromptPanel";
    // Above the scenes' canvases and the overlays' canvas (100).
    static constexpr int kSortingOrder = 200;

    // OK (true, with the name typed when the panel asks for one) or Cancel (false).
    using Answer = std::function<void(bool ok, const std::string& name)>;

    // Makes the persistent object carrying an (empty) prompt panel.
    static PromptPanel& Create(const std::string& objectName);

    // Shows the question; with `askName` the OK button is pressable only while the name field holds text.
    // A question shown while another is up replaces it (the earlier one is not answered here).
    void Show(const std::string& title, const std::string& content, bool askName, const std::string& okCaption,
              const std::string& cancelCaption, Answer answer);
    // Takes the panel off the screen without an answer.
    void Hide();
    bool IsShown() const;

    // The parts of the panel, once shown (nullptr before or when the template could not be made).
    Host::GameObject* Root() const;
    Host::Ui::Text* Title() const;
    Host::Ui::Text* Content() const;
    Host::Ui::InputField* NameField() const;
    Host::Ui::Button* OkButton() const;
    Host::Ui::Button* CancelButton() const;

private:
    bool Build();
    void Reply(bool ok);
    void RefreshOk();

    Host::WeakRef<Host::GameObject> root_;
    Host::WeakRef<Host::Ui::Text> title_, content_, okLabel_, cancelLabel_;
    Host::WeakRef<Host::Ui::InputField> name_;
    Host::WeakRef<Host::Ui::Button> ok_, cancel_;
    bool askName_ = false;
    Answer answer_;
};
