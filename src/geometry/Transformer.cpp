#include <ZephSelection/geometry/Transformer.h>

namespace zeph {

// Defined here so that the class's type information and table live in the library once.
CTransformer::~CTransformer() = default;

} // namespace zeph
