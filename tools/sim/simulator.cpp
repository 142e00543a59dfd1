#include "tools/sim/simulator.h"
