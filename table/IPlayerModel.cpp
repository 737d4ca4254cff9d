#include "table/IPlayerModel.h"

// Defined here so the record's vtable lives in the library.
IPlayerModel::~IPlayerModel() = default;
