#include "game/flow/test.h"
