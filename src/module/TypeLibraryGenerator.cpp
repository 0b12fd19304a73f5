// Writes the library's type library in its binary form to the file named on the command
// line; the build runs it to place the type library file beside the shared library.
#include "module/TypeLibraryDescription.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.tlb\n", argv[0]);
        return 2;
    }
    const auto image = zeph::detail::ZephSelectionTypeLibraryImage();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write the type library\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
