#include "game/util/zorv_utils.h"
