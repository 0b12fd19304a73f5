#include "geometry/Outline.h"

#include "platform/Allocation.h"
#include "sets/ShapeIndex.h"
