#pragma once

#include "host/core/Component.h"
#include "services/iap/StandInStore.h"

class PromptPanel;

namespace Host {
class GameObject;
}

// The stand-in store's purchase sheet: "Confirm your purchase" with the product, its price and Buy / Cancel,
// a modal prompt panel in the window (the shop behind it takes no press while it is up). Headless there is
// nobody to ask: each sheet is answered two frames later from the store's scripted answers, or cancelled
// when there are none.
class StorePurchasePrompt : public Host::Component {
public:
    static constexpr const char* kTitle = "Confirm your purchase";

    // Makes the persistent object carrying the prompt and points the store's purchase sheets at it.
    static StorePurchasePrompt& Install(StandInStoreProvider& store, bool interactive);

    void Ask(const StandInStoreProvider::Question& question, StandInStoreProvider::Decision answer);
    bool Asking() const { return static_cast<bool>(answer_); }
    // The sheet's panel in the window; nullptr headless.
    PromptPanel* Panel() const { return panel_.Get(); }

protected:
    void Update() override;

private:
    void Reply(bool buy);

    StandInStoreProvider* store_ = nullptr;
    bool interactive_ = false;
    StandInStoreProvider::Question question_;
    StandInStoreProvider::Decision answer_;
    int framesWaiting_ = 0;
    Host::WeakRef<PromptPanel> panel_;
};
