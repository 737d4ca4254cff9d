#pragma once

#include "host/ui/Color.h"
#include "host/ui/Selectable.h"
#include "host/ui/Sprite.h"

#include <string>
#include <vector>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class Text;

// A choice among text options. The caption label shows the selected option; a
// click opens a list of the options above everything else (its own top canvas
// layer) and picking one selects it and closes the list; a press outside the
// list closes it. `onValueChanged` is raised with the new index only when the
// selection really changes.
class Dropdown : public Selectable {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Dropdown& c, ComponentBinding& b);

    const std::vector<std::string>& options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    // The selected index: -1 without options, else clamped to the options.
    int value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    Text* captionText() const;
    void SetCaptionText(Text* t);
    void RefreshShownValue();

    // Looks of the list: row height, font size, the list panel's and the rows'
    // sprites (none draws flat colours).
    float itemHeight = 48;
    int itemFontSize = 24;
    SpritePtr listSprite;
    SpritePtr itemSprite;
    Color listColor = {0.09f, 0.11f, 0.14f, 0.97f};
    Color itemColor = {1, 1, 1, 0.06f};
    Color itemTextColor = {0.96f, 0.92f, 0.8f, 1};

    Event<int>& onValueChanged() { return onValueChanged_; }
    Event<>& onValueChangedData() { return onValueChangedData_; }

    bool IsExpanded() const;
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent&) override;

protected:
    void OnEnable() override { RefreshShownValue(); }
    void OnDisable() override { Hide(); }

private:
    void Set(int index, bool notify);

    std::vector<std::string> options_;
    int value_ = -1;
    WeakRef<Text> caption_;
    WeakRef<GameObject> list_;
    Event<int> onValueChanged_;
    Event<> onValueChangedData_;
};

} // namespace Host::Ui
