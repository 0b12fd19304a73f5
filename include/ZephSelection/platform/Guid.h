#pragma once

// The former path of <ZephSelection/runtime/Guid.h>,
// kept so that hosts including it compile.
#include <ZephSelection/runtime/Guid.h>
