#pragma once

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

#include <memory>

namespace Host::Ui::Testing {

// A fresh runtime with one root canvas.
class UiFixture {
public:
    UiFixture() {
        EventSystem::Reset();
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    ~UiFixture() { EventSystem::Reset(); }

    // A child rect of `size` at `position` (anchored at the parent's centre).
    GameObject& Rect(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name, &(parent ? parent : canvas)->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return o;
    }
    // A rect with a plain image (a raycast target).
    GameObject& Box(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = Rect(name, position, size, parent);
        o.AddComponent<Image>();
        return o;
    }

    Runtime runtime;
    GameObject* canvas = nullptr;
    // The canvas point at the canvas centre.
    static constexpr Vec2 kCentre{640, 360};
};

} // namespace Host::Ui::Testing
