#pragma once

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"

#include <cstdint>

namespace Host {
class ComponentBinding;
}

// The view of one card: `panel` is the card's object (shown, hidden, moved and scaled), `imgCard` the
// image showing its face or back, `id` the card id shown. The images come from CardManager.
class ICard : public Host::Component {
public:
    // Binds the template data of the component ("panel", "imgCard"; property "id").
    static void Bind(ICard& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::GameObject> panel;
    Host::WeakRef<Host::Ui::Image> imgCard;
    std::int32_t id = -1;

    // Stores the id to show.
    virtual void OnParseData(std::int32_t cardId);
    // Nothing here; a game's card marks itself.
    virtual void OnHighLight(bool on);
    // Hides the panel and shows the back image.
    virtual void OnClear();
    // Shows the panel with the back image.
    virtual void OnBackCard();
    // Shows the panel with the face of `id`.
    virtual void OnFrontCard();
    virtual void HideCard();
    virtual void ShowCard();

protected:
    // Puts the sprite of a card id (-1 the back) on the image; no sprite leaves the image empty.
    void SetImage(std::int32_t cardId);
    void SetPanelActive(bool active);
};
