/*
 * Keeps a money amount and writes it to a text label, shrinking the font when the digits are too
 * wide. Setting, adding and subtracting change `value` first and then call UpdateText(0), where 0
 * stands for the stored value; a count-up tween goes through OnCountStep instead.
 */
#include "table/TextCurrency.h"

#include "framework/GameUtils.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

void TextCurrency::Bind(TextCurrency& c, Host::ComponentBinding& b) {
    b.Property("value", c.value);
    b.Reference("txtValue", c.txtValue);
    b.Reference("imgIcon", c.imgIcon);
}

void TextCurrency::ParseData(const BoosterCommodity& booster) {
    value = booster.value;
    UpdateText(0);
}

void TextCurrency::ParseData(std::int64_t amount) {
    value = amount;
    UpdateText(0);
}

void TextCurrency::UpdateText(std::int64_t amount) {
    if (Host::Ui::Text* label = txtValue.Get()) {
        label->SetText(GameUtils::FormatMoneyDot(amount != 0 ? amount : value, "."));
        FitText(*label);
    }
}

void TextCurrency::FitText(Host::Ui::Text& label) {
    // Below this the digits are no longer readable; a wider amount runs past its box.
    constexpr int kSmallestFontSize = 10;
    // Read once, before the first resize; read later it could be an already reduced size.
    if (templateFontSize_ == 0)
        templateFontSize_ = label.fontSize();
    const float width = label.rectTransform().rect().width;
    // Measuring restarts from the template size, so a short amount after a long one grows back.
    label.SetFontSize(templateFontSize_);
    // A box without width gives nothing to fit to, so the template size stays.
    if (width <= 0)
        return;
    for (int size = templateFontSize_ - 1; size >= kSmallestFontSize && label.preferredWidth() > width; --size)
        label.SetFontSize(size);
}

void TextCurrency::AddValue(std::int64_t amount) {
    value += amount;
    UpdateText(0);
}

void TextCurrency::SubValue(std::int64_t amount) {
    value -= amount;
    UpdateText(0);
}

void TextCurrency::AddValueAnimtion(std::int64_t money, float time) {
    AddValueAnimtion(0, money, time);
}

void TextCurrency::AddValueAnimtion(std::int64_t current, std::int64_t max, float time) {
    value = current;
    const Host::TweenTag tag(gameObject());
    // Two running counts would both write `value`. The tag is the game object's, so other tweens
    // carrying it end too.
    Host::Tweens::Kill(tag);
    Host::Tweens::Value<std::int64_t>(*this, current, max, time,
                                      Host::Delegate<void(std::int64_t)>(*this, &TextCurrency::OnCountStep))
        .SetEase(Host::Ease::Linear)
        .SetId(tag);
}

void TextCurrency::OnCountStep(std::int64_t amount) {
    // Stored first because a step of 0 makes UpdateText fall back to `value`.
    value = amount;
    UpdateText(amount);
}
