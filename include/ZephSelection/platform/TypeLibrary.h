#pragma once

// The former path of <ZephSelection/runtime/TypeLibrary.h>,
// kept so that hosts including it compile.
#include <ZephSelection/runtime/TypeLibrary.h>
