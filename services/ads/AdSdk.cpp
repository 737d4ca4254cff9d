/*
 * Holds the pointer to the installed advertising network, without owning it.
 */
#include "services/ads/AdSdk.h"

namespace AdSdk {
namespace {
IAdNetwork* installed = nullptr;
}

void SetNetwork(IAdNetwork* network) {
    installed = network;
}

IAdNetwork* Network() {
    return installed;
}

} // namespace AdSdk
