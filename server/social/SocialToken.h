#pragma once

// The token code is shared with the client: it lives in common/.
#include "common/SocialToken.h"
