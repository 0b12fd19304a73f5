#pragma once

// The former path of <ZephSelection/runtime/ModuleTypes.h>,
// kept so that hosts including it compile.
#include <ZephSelection/runtime/ModuleTypes.h>
