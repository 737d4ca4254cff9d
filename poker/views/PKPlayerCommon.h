#pragma once

#include "table/IPlayerCommon.h"

#include <cstdint>

namespace Host {
class ComponentBinding;
}

namespace Poker {

// The poker seat panel: the money label shows an amount as gold without writing it into the record (the
// record's money belongs to the table state).
class PKPlayerCommon : public IPlayerCommon {
public:
    // Binds the template data of the component.
    static void Bind(PKPlayerCommon& c, Host::ComponentBinding& b);

    void setMoney(std::int64_t money) override;
};

} // namespace Poker
