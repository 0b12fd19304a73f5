#pragma once

#include <ZephSelection/select/SelectionIndex.h>
