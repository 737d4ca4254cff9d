#pragma once

#include "host/core/Math.h"
#include "table/ICard.h"

#include <functional>

namespace Host {
class ComponentBinding;
}

namespace Poker {

// A poker card view: a highlight frame (`tranHightLight`) and the flip, reveal and move animations. The
// animations are tweens tagged with this card, so a new one, or clearing the card, stops the one running.
class PKCard : public ICard {
public:
    // Binds the template data of the component.
    static void Bind(PKCard& c, Host::ComponentBinding& b);

    Host::WeakRef<Host::GameObject> tranHightLight;

    // Hides the frame and tints the image white.
    void OffHightLight();
    // Shows the frame and a white image when on; hides the frame and greys the image when off.
    void OnHighLight(bool on) override;
    void OnClear() override;
    // The base's face, then the panel at full scale on its parent's origin.
    void OnFrontCard() override;
    // Shown, unmarked, then turned over in 0.2 s.
    void ShowCard() override;

    // Shows the back at once, then narrows the panel to nothing over `flipTime` seconds, shows the face and
    // widens it back over `flipTime`; then runs `callback` when given.
    void OnFlipAndShowCard(float flipTime, std::function<void()> callback = {});
    // Shows the back at `startWorld` at a fifth of its size, moves it to its place while growing to full size
    // over `moveTime` seconds, then turns it over in 0.2 s.
    void OnMoveAndShow(Host::Vec3 startWorld, float moveTime);

protected:
    void OnDestroy() override;

private:
    void StopAnimations();
    void StartFlip(float flipTime, std::function<void()> callback);
};

} // namespace Poker
