#pragma once

// The receipt code is shared with the client: it lives in common/.
#include "common/StoreReceipt.h"
