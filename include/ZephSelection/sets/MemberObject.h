#pragma once

// The former path of <ZephSelection/persistence/MemberObject.h>,
// kept so that hosts including it compile.
#include <ZephSelection/persistence/MemberObject.h>
