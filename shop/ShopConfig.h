#pragma once
// The shop's configuration texts.
#include "foundation/ShopItemConfigs.h"
