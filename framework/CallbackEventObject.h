#pragma once

#include "host/core/Delegate.h"

#include <any>

// An event whose listeners take one untyped value (the sound switches, the profile fields).
using CallbackEventObject = Host::Event<const std::any&>;
using CallbackObject = Host::Delegate<void(const std::any&)>;
