#include "platform/MappedText.h"

namespace zeph::detail {

// Documents are read from their files on Windows: nothing is mapped.
CMappedText::CMappedText(const std::filesystem::path&) noexcept {}

CMappedText::~CMappedText() = default;

} // namespace zeph::detail
