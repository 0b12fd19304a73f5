#include <ZephSelection/geometry/Strip.h>

#include "platform/Allocation.h"
