/*
 * Keeps a selected index into a list of text options, shows the choice in a caption label and
 * builds the pop-up list from ordinary objects on demand. Apart from clearing, index changes go
 * through Set, which clamps, refreshes the caption and then notifies. Show creates a root with its
 * own canvas, a blocker and a panel with one button per option; the buttons call back into Hide
 * and SetValue. The weak reference to the root doubles as the expanded flag.
 */
#include "host/ui/Dropdown.h"

#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <algorithm>

namespace Host::Ui {

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // With no earlier selection (-1) the first option is chosen. A kept index is clamped: 5 with
    // three options becomes 2 and notifies.
    Set(value_ < 0 ? 0 : value_, true);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    Set(value_ < 0 ? 0 : value_, true);
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Assigned directly instead of through Set, so clearing raises no event.
    value_ = -1;
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    int next = options_.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    if (next == value_) {
        // New options can change the text behind an unchanged index, so the caption is rewritten
        // even though no event is raised.
        RefreshShownValue();
        return;
    }
    value_ = next;
    RefreshShownValue();
    if (notify) {
        onValueChanged_.Invoke(value_);
        onValueChangedData_.Invoke();
    }
}

Text* Dropdown::captionText() const {
    return caption_.Get();
}
void Dropdown::SetCaptionText(Text* t) {
    caption_.Reset(t);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = caption_.Get())
        t->SetText(value_ >= 0 ? options_[static_cast<size_t>(value_)] : std::string());
}

bool Dropdown::IsExpanded() const {
    return static_cast<bool>(list_);
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable() || !isActiveAndEnabled())
        return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Hide() {
    if (GameObject* list = list_.Get())
        Destroy(list);
    // Dropping the reference makes IsExpanded false at once, without relying on when Destroy takes
    // effect.
    list_.Reset();
}

void Dropdown::Show() {
    if (IsExpanded() || options_.empty())
        return;
    RectTransform* own = GetComponent<RectTransform>();
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (!own || !canvas)
        return;

    // The list lives on a layer above everything else of the screen, under a
    // blocker that closes it when pressed.
    GameObject& root = GameObject::Create("Dropdown List", &gameObject().transform());
    list_.Reset(&root);
    auto& rootRect = root.AddComponent<RectTransform>();
    auto& layer = root.AddComponent<Canvas>();
    layer.SetOverrideSorting(true);
    layer.SetSortingOrder(30000);
    // Cover the whole canvas wherever the dropdown sits.
    rootRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rootRect.SetSizeDelta(kReferenceResolution * 3);
    rootRect.transform().SetPosition({kReferenceResolution.x / 2, kReferenceResolution.y / 2, 0});

    // The blocker has to be an earlier sibling than the panel, so that raycasts reach the rows
    // before it.
    GameObject& blocker = GameObject::Create("Blocker", &root.transform());
    blocker.AddComponent<RectTransform>().StretchToParent();
    auto& blockImage = blocker.AddComponent<Image>();
    // Fully transparent, yet it still catches the pointer, because hit testing does not look at
    // alpha.
    blockImage.SetColor(Color::Clear());
    auto& blockButton = blocker.AddComponent<Button>();
    blockButton.onClick() += Delegate<void()>(*this, &Dropdown::Hide);

    Rect r = own->rect();
    auto corners = own->GetWorldCorners();
    float width = r.width;
    // The extra 12 leaves 6 units above and below the rows: three rows of 48 give 156.
    float height = itemHeight * static_cast<float>(options_.size()) + 12;
    GameObject& panel = GameObject::Create("List", &root.transform());
    auto& panelRect = panel.AddComponent<RectTransform>();
    // With the pivot at its top left, the panel hangs down from 4 units below the dropdown's
    // bottom-left corner.
    panelRect.SetPivot({0, 1});
    panelRect.SetSizeDelta({width, height});
    panelRect.transform().SetPosition({corners[0].x, corners[0].y - 4, 0});
    auto& panelImage = panel.AddComponent<Image>();
    panelImage.SetSprite(listSprite);
    panelImage.SetType(listSprite && !listSprite->Border().IsZero() ? Image::Type::Sliced
                                                                    : Image::Type::Simple);
    panelImage.SetColor(listColor);

    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject& item = GameObject::Create("Item " + std::to_string(i), &panel.transform());
        auto& itemRect = item.AddComponent<RectTransform>();
        itemRect.SetAnchors({0, 1}, {1, 1});
        itemRect.SetPivot({0.5f, 1});
        itemRect.SetSizeDelta({-12, itemHeight - 4});
        // With 48-unit rows, row 2 starts 6 + 96 = 102 units below the panel's top.
        itemRect.SetAnchoredPosition({0, -6 - itemHeight * static_cast<float>(i)});
        auto& itemImage = item.AddComponent<Image>();
        itemImage.SetSprite(itemSprite);
        itemImage.SetColor(static_cast<int>(i) == value_ ? Color{0.83f, 0.65f, 0.25f, 0.35f} : itemColor);
        auto& itemButton = item.AddComponent<Button>();
        itemButton.SetTargetGraphic(&itemImage);
        // Captured by value, so each row keeps its own number. Hide runs before SetValue, so the
        // list is already closed when the listeners run.
        int index = static_cast<int>(i);
        itemButton.onClick() += Delegate<void()>(*this, [this, index] {
            Hide();
            SetValue(index);
        });

        GameObject& label = GameObject::Create("Label", &item.transform());
        auto& labelRect = label.AddComponent<RectTransform>();
        labelRect.StretchToParent();
        labelRect.SetSizeDelta({-24, 0});
        auto& text = label.AddComponent<Text>();
        text.SetText(options_[i]);
        text.SetFontSize(itemFontSize);
        text.SetColor(itemTextColor);
        text.SetAlignment(TextAnchor::MiddleLeft);
        text.SetRaycastTarget(false);
    }
}

} // namespace Host::Ui
