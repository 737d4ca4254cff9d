#pragma once

// The singleton base is part of the platform layer, below every game folder.
#include "host/core/MonoSingleton.h"
