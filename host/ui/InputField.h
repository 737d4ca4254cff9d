#pragma once

#include "host/ui/Selectable.h"

#include <string>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class Text;
class Graphic;

// A one-line text entry. A press gives it the keyboard; typed text goes in at
// the end, Backspace removes the last character, Enter or Escape or a press
// elsewhere ends the edit and raises `onEndEdit` with the text; only Enter also
// raises `onSubmit`, and `endEditReason` says which of the three ended it. With
// the password content type the label shows one '*' per character. The label
// (`textComponent`) shows the text without rich-text parsing; the placeholder is
// shown while the text is empty. `characterLimit` > 0 caps the length in
// characters, `byteLimit` > 0 its UTF-8 size in bytes; what goes past a limit is
// left out whole, never part of a character.
class InputField : public Selectable {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(InputField& c, ComponentBinding& b);

    enum class ContentType { Standard, Password, IntegerNumber };
    // Why an edit ended: Enter (the player sends what he typed), Escape (he backs out), or the keyboard going
    // elsewhere (a press outside the field, the field switched off).
    enum class EndEditReason { Submit, Cancel, FocusLost };

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType t);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int n);
    int byteLimit() const { return byteLimit_; }
    void SetByteLimit(int n);

    Text* textComponent() const;
    void SetTextComponent(Text* t);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* g);

    // What the label shows: the text, or its mask.
    std::string DisplayText() const;
    bool isFocused() const { return focused_; }
    // Why the last edit ended (FocusLost before any edit has ended).
    EndEditReason endEditReason() const { return endEditReason_; }

    Event<std::string>& onValueChanged() { return onValueChanged_; }
    Event<std::string>& onEndEdit() { return onEndEdit_; }
    // Handlers bound in data to the end of the edit (they take no argument).
    Event<>& onEndEditData() { return onEndEditData_; }
    // Raised after onEndEdit when Enter ended the edit.
    Event<std::string>& onSubmit() { return onSubmit_; }
    Event<>& onSubmitData() { return onSubmitData_; }

    // Gives it the keyboard (as a press does) / ends the edit.
    void ActivateInputField();
    void DeactivateInputField();

    bool TakesKeyboard() const override { return true; }
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(Key key) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string text, bool notify);
    void Refresh();
    std::string Filter(std::string_view utf8) const;

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    int byteLimit_ = 0;
    bool focused_ = false;
    // Set by a key that ends the edit, read when the focus goes.
    EndEditReason pendingReason_ = EndEditReason::FocusLost;
    EndEditReason endEditReason_ = EndEditReason::FocusLost;
    WeakRef<Text> textComponent_;
    WeakRef<Graphic> placeholder_;
    Event<std::string> onValueChanged_;
    Event<std::string> onEndEdit_;
    Event<> onEndEditData_;
    Event<std::string> onSubmit_;
    Event<> onSubmitData_;
};

// Number of UTF-8 characters (code points) in a string.
size_t Utf8Length(std::string_view s);
// The string cut to its first `count` characters.
std::string Utf8Prefix(std::string_view s, size_t count);
// The longest run of whole characters from the start that fits in `maxBytes` bytes.
std::string Utf8PrefixBytes(std::string_view s, size_t maxBytes);

} // namespace Host::Ui
