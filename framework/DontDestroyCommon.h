#pragma once

#include "host/core/Component.h"
#include "host/core/GameObject.h"

// Keeps its object (the one carrying the application services and overlays) across scene loads. When the
// loading scene is opened again, its own services object finds the kept one and removes itself whole, so
// every return to the loading scene does not leave one more hidden copy of the overlays behind.
class DontDestroyCommon : public Host::Component {
protected:
    void Awake() override {
        static Host::WeakRef<DontDestroyCommon> kept;
        if (DontDestroyCommon* earlier = kept.Get(); earlier != nullptr && earlier != this) {
            Host::Destroy(gameObject());
            return;
        }
        kept = Host::WeakRef<DontDestroyCommon>(*this);
        Host::DontDestroyOnLoad(gameObject());
    }
};
