/*
 * Keeps a one-line UTF-8 text within its limits and mirrors it to a label and a placeholder. Text
 * changes go through Set, which cuts, stores, refreshes and then notifies. EventSystem brings the
 * keys and the focus, and the end of an edit is reported from OnDeselect, whatever took the focus
 * away.
 */
#include "host/ui/InputField.h"

#include "host/core/GameObject.h"
#include "host/ui/Text.h"

namespace Host::Ui {

// Counts the bytes that are not continuation bytes (10xxxxxx): "aé" is three bytes and gives 2.
size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xc0) != 0x80)
            ++n;
    return n;
}

std::string Utf8Prefix(std::string_view s, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            // Cuts in front of the first character beyond the count, so a multi-byte character
            // stays whole.
            if (seen == count)
                return std::string(s.substr(0, i));
            ++seen;
        }
    }
    return std::string(s);
}

std::string Utf8PrefixBytes(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes)
        return std::string(s);
    // s[end] is in range because the text is longer than maxBytes. "aé" with a limit of 2 lands on
    // the second byte of é, backs up to 1 and gives "a".
    size_t end = maxBytes;
    // Back up to the start of the character that the limit would cut.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xc0) == 0x80)
        --end;
    return std::string(s.substr(0, end));
}

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void InputField::Set(std::string text, bool notify) {
    if (characterLimit_ > 0 && Utf8Length(text) > static_cast<size_t>(characterLimit_))
        text = Utf8Prefix(text, static_cast<size_t>(characterLimit_));
    // The byte cut comes second and only shortens, so the character limit still holds. A limit of
    // 0 is no limit.
    if (byteLimit_ > 0 && text.size() > static_cast<size_t>(byteLimit_))
        text = Utf8PrefixBytes(text, static_cast<size_t>(byteLimit_));
    // Typing past a limit ends here: "abc" plus "d" cut to 3 is "abc" again, and no change is
    // raised.
    if (text == text_) {
        Refresh();
        return;
    }
    text_ = std::move(text);
    Refresh();
    if (notify)
        onValueChanged_.Invoke(text_);
}

void InputField::SetContentType(ContentType t) {
    contentType_ = t;
    Refresh();
}

void InputField::SetCharacterLimit(int n) {
    characterLimit_ = n < 0 ? 0 : n;
    // Runs the present text through Set again, so a lower limit cuts it at once and raises the
    // change.
    Set(text_, true);
}

void InputField::SetByteLimit(int n) {
    byteLimit_ = n < 0 ? 0 : n;
    Set(text_, true);
}

Text* InputField::textComponent() const {
    return textComponent_.Get();
}
void InputField::SetTextComponent(Text* t) {
    textComponent_.Reset(t);
    Refresh();
}
Graphic* InputField::placeholder() const {
    return placeholder_.Get();
}
void InputField::SetPlaceholder(Graphic* g) {
    placeholder_.Reset(g);
    Refresh();
}

std::string InputField::DisplayText() const {
    if (contentType_ == ContentType::Password)
        return std::string(Utf8Length(text_), '*');
    return text_;
}

void InputField::Refresh() {
    if (Text* t = textComponent_.Get()) {
        t->SetRichText(false);
        t->SetText(DisplayText());
    }
    if (Graphic* p = placeholder_.Get())
        p->SetEnabled(text_.empty());
}

std::string InputField::Filter(std::string_view utf8) const {
    std::string out;
    for (char c : utf8) {
        // Control characters never go into a one-line field.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            continue;
        if (contentType_ == ContentType::IntegerNumber) {
            // A minus is taken only as the very first character: "-1-2" typed into an empty field
            // gives "-12".
            bool sign = c == '-' && text_.empty() && out.empty();
            if (!(c >= '0' && c <= '9') && !sign)
                continue;
        }
        out += c;
    }
    return out;
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled())
        return;
    EventSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (EventSystem::Focused() == this)
        EventSystem::SetFocus(nullptr);
}

void InputField::OnSelect() {
    // A field that is not interactable can hold the focus but starts no edit, so OnDeselect
    // reports no end.
    focused_ = IsInteractable();
}

void InputField::OnDeselect() {
    const EndEditReason reason = pendingReason_;
    pendingReason_ = EndEditReason::FocusLost;
    if (!focused_)
        return;
    // Cleared before the listeners run, so a nested deselect raises nothing twice. The text is
    // copied so that onSubmit gets what onEndEdit got, even if a listener edits the field.
    focused_ = false;
    endEditReason_ = reason;
    const std::string text = text_;
    onEndEdit_.Invoke(text);
    onEndEditData_.Invoke();
    if (reason == EndEditReason::Submit) {
        onSubmit_.Invoke(text);
        onSubmitData_.Invoke();
    }
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_ || !IsInteractable())
        return;
    std::string add = Filter(utf8);
    if (!add.empty())
        SetText(text_ + add);
}

void InputField::OnKey(Key key) {
    if (!focused_)
        return;
    switch (key) {
    case Key::Backspace: {
        size_t n = Utf8Length(text_);
        if (n > 0 && IsInteractable())
            SetText(Utf8Prefix(text_, n - 1));
        break;
    }
    case Key::Enter:
    case Key::Escape:
        // Set before the focus goes, as SetFocus calls OnDeselect at once and that reads the
        // reason. The reset below matters when this field did not hold the focus and OnDeselect
        // never ran.
        pendingReason_ = key == Key::Enter ? EndEditReason::Submit : EndEditReason::Cancel;
        DeactivateInputField();
        pendingReason_ = EndEditReason::FocusLost;
        break;
    default:
        break;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    // Ends a running edit, so its end-edit listeners still hear of it.
    DeactivateInputField();
}

} // namespace Host::Ui
