/*
 * Asks the player a question, optionally with a name field, and hands the reply to a callback.
 * Create makes the persistent canvas object; the first Show instantiates the template through
 * Build, and later calls reuse it. Show stores the Answer and fills the parts, then a button click
 * goes through Reply, which hides the panel before calling the Answer. askName_ decides whether
 * the name counts for the OK button and the reply.
 */
#include "framework/PromptPanel.h"

#include "framework/LoaderUtility.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

#include <string_view>
#include <utility>

namespace {

template <class T> T* Part(Host::GameObject& root, std::string_view path) {
    Host::Transform* found = root.transform().Find(path);
    return found != nullptr ? found->gameObject().GetComponent<T>() : nullptr;
}

// A missing object or component leaves the reference untouched, and the code using that part then
// skips it.
template <class T> void Bind(Host::WeakRef<T>& ref, Host::GameObject& root, std::string_view path) {
    if (T* part = Part<T>(root, path)) {
        ref = Host::WeakRef<T>(*part);
    }
}

void SetLabel(const Host::WeakRef<Host::Ui::Text>& label, const std::string& text) {
    if (Host::Ui::Text* t = label.Get()) {
        t->SetText(text);
    }
}

} // namespace

PromptPanel& PromptPanel::Create(const std::string& objectName) {
    Host::GameObject& object = Host::GameObject::Create(objectName);
    Host::DontDestroyOnLoad(object);
    auto& rect = object.AddComponent<Host::Ui::RectTransform>();
    rect.SetSizeDelta({1280.0f, 720.0f});
    object.AddComponent<Host::Ui::Canvas>().SetSortingOrder(kSortingOrder);
    return object.AddComponent<PromptPanel>();
}

bool PromptPanel::Build() {
    // Building again over a live root would instantiate a second copy of the template, so the call
    // ends here. Once the root has been destroyed the weak reference is empty and the panel is
    // built anew.
    if (root_) {
        return true;
    }
    const std::shared_ptr<const Host::Template> tmpl =
        LoaderUtility::Instance()->GetAsset<Host::Template>(kTemplatePath);
    Host::GameObject* root = tmpl ? Host::Instantiate(*tmpl, &transform()) : nullptr;
    if (root == nullptr) {
        Host::Debug::LogError(std::string("Prompt panel: no template at ") + kTemplatePath);
        return false;
    }
    root_ = Host::WeakRef<Host::GameObject>(*root);
    Bind(title_, *root, "Panel/Title");
    Bind(content_, *root, "Panel/Content");
    Bind(name_, *root, "Panel/Name");
    Bind(ok_, *root, "Panel/btnOk");
    Bind(cancel_, *root, "Panel/btnCancel");
    Bind(okLabel_, *root, "Panel/btnOk/Label");
    Bind(cancelLabel_, *root, "Panel/btnCancel/Label");
    if (Host::Ui::Button* ok = ok_.Get()) {
        ok->onClick() += Host::Delegate<void()>([this] { Reply(true); });
    }
    if (Host::Ui::Button* cancel = cancel_.Get()) {
        cancel->onClick() += Host::Delegate<void()>([this] { Reply(false); });
    }
    if (Host::Ui::InputField* name = name_.Get()) {
        name->onValueChanged() += Host::Delegate<void(std::string)>([this](std::string) { RefreshOk(); });
    }
    return true;
}

void PromptPanel::Show(const std::string& title, const std::string& content, bool askName,
                       const std::string& okCaption, const std::string& cancelCaption, Answer answer) {
    answer_ = std::move(answer);
    askName_ = askName;
    if (!Build()) {
        return;
    }
    SetLabel(title_, title);
    SetLabel(content_, content);
    SetLabel(okLabel_, okCaption);
    SetLabel(cancelLabel_, cancelCaption);
    if (Host::Ui::InputField* name = name_.Get()) {
        // Cleared without a change event, since RefreshOk runs below in any case, once askName_
        // and the field are both settled.
        name->SetTextWithoutNotify("");
        name->gameObject().SetActive(askName);
    }
    RefreshOk();
    root_->SetActive(true);
}

void PromptPanel::Hide() {
    // Drops a waiting answer without calling it.
    answer_ = nullptr;
    if (Host::GameObject* root = root_.Get()) {
        root->SetActive(false);
    }
}

bool PromptPanel::IsShown() const {
    const Host::GameObject* root = root_.Get();
    return root != nullptr && root->activeSelf();
}

void PromptPanel::RefreshOk() {
    if (Host::Ui::Button* ok = ok_.Get()) {
        const Host::Ui::InputField* name = name_.Get();
        // Without a name question OK is always enabled. With one, empty text or a missing field
        // disables it: "" gives false, "A" gives true.
        ok->SetInteractable(!askName_ || (name != nullptr && !name->text().empty()));
    }
}

void PromptPanel::Reply(bool ok) {
    const Host::Ui::InputField* field = name_.Get();
    const std::string name = askName_ && field != nullptr ? field->text() : std::string();
    // Taken out before Hide, which clears answer_. Calling it last lets the answer open the panel
    // again with Show, without that new question being hidden or losing its callback.
    Answer answer = std::move(answer_);
    Hide();
    if (answer) {
        answer(ok, name);
    }
}

Host::GameObject* PromptPanel::Root() const { return root_.Get(); }
Host::Ui::Text* PromptPanel::Title() const { return title_.Get(); }
Host::Ui::Text* PromptPanel::Content() const { return content_.Get(); }
Host::Ui::InputField* PromptPanel::NameField() const { return name_.Get(); }
Host::Ui::Button* PromptPanel::OkButton() const { return ok_.Get(); }
Host::Ui::Button* PromptPanel::CancelButton() const { return cancel_.Get(); }
