#pragma once

#include "framework/BoosterCommodity.h"
#include "host/core/Component.h"
#include "host/core/Object.h"

#include <cstdint>

namespace Host {
class ComponentBinding;
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

// A money label: holds an amount and writes it with "." every three digits (1234567 -> 1.234.567). The
// count-ups replace one still running on the same label.
class TextCurrency : public Host::Component {
public:
    // Binds the template data of the component (property "value"; "txtValue", "imgIcon").
    static void Bind(TextCurrency& c, Host::ComponentBinding& b);
    std::int64_t value = 0;
    Host::WeakRef<Host::Ui::Text> txtValue;
    // Set by the scene; the label does not change it.
    Host::WeakRef<Host::Ui::Image> imgIcon;

    void ParseData(const BoosterCommodity& booster);
    void ParseData(std::int64_t amount);
    // Writes `amount`, or `value` when `amount` is 0.
    void UpdateText(std::int64_t amount);
    void AddValue(std::int64_t amount);
    void SubValue(std::int64_t amount);
    // Counts from 0 up to `money` over `time` seconds.
    void AddValueAnimtion(std::int64_t money, float time);
    // Counts from `current` to `max` over `time` seconds.
    void AddValueAnimtion(std::int64_t current, std::int64_t max, float time);

private:
    // One step of a count-up: the amount reached becomes the value shown.
    void OnCountStep(std::int64_t amount);
    // Steps the label's font down until the amount fits its box (a stack of millions on a seat), and gives a
    // shorter amount the template's size back.
    void FitText(Host::Ui::Text& label);

    // The label's font size as the template gave it; 0 until the first amount is written.
    int templateFontSize_ = 0;
};
