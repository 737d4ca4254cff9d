#pragma once

#include "host/core/Component.h"

// The middle of the home screen: quick play, the poker lobby, the gold shop and the tables still to come.
class MidMenuUI : public Host::Component {
public:
    // Quick join: a seat at any poker table the server picks.
    void ClickHoldem();
    void ClickHoldem_Select();
    void ClickProTable();
    void ClickProTable_Mini();
    void ClickTour();
    void ClickTour_Mini();
    void ClickShopCoin();
};
