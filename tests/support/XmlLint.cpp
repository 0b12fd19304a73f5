/*
 * Has the `xmllint` program check a UTF-8 copy of a document and turns its exit status and error
 * output into a verdict. On Windows both functions answer at once that there is no checker. The
 * copy and the error output live in a folder that goes away when the check returns.
 */
#include "support/XmlLint.h"

#include "support/TemporaryFolder.h"

#include <ZephSelection/platform/Utf8.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace zeph::test {

bool XmlLintPresent() {
#ifdef _WIN32
    return false;
#else
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
#endif
}

std::optional<CXmlLintVerdict> CheckWithXmlLint(const std::vector<unsigned char>& document) {
#ifdef _WIN32
    static_cast<void>(document);
    return std::nullopt;
#else
    std::u16string text(document.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(document[2 * i] | (document[2 * i + 1] << 8));
    }
    const std::string utf8 = Utf8FromUtf16(text);
    const CTemporaryFolder folder;
    const std::string path = folder.Path() + "/document.xml";
    const std::string errors = folder.Path() + "/errors.txt";
    if (!WriteFileBytes(path, std::vector<unsigned char>(utf8.begin(), utf8.end()))) {
        return std::nullopt;
    }
    const int status = std::system(("xmllint --noout '" + path + "' 2>'" + errors + "'").c_str());
    // A shell exits with 127 when it cannot find the command, so that status, like a failed start
    // or an end by signal, gives no verdict. Other nonzero statuses mean that the document was not
    // accepted.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        return std::nullopt;
    }
    const std::vector<unsigned char> message = ReadFileBytes(errors);
    return CXmlLintVerdict{WEXITSTATUS(status) == 0, std::string(message.begin(), message.end())};
#endif
}

} // namespace zeph::test
