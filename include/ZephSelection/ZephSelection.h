#pragma once

// Everything a host needs: include this header, or one subsystem header at a time.

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/platform/FileStream.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/platform/Stream.h>
