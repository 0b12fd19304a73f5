/*
 * Builds the help text from the sections of CLI11's formatter and wraps it so that continued lines
 * align under their description. make_help joins the sections into one string, and Wrapped splits
 * that at its newlines and lets AppendWrapped break each line that is too long. Widths are counted
 * in bytes.
 */
#include "HelpFormatter.h"

#include <sstream>

namespace zephsel {

namespace {

// Where a continued line of `line` starts.
std::size_t ContinuationIndent(const std::string& line) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos || text == 0) {
        return 0;
    }
    // Two spaces after the first word mark the gap before a description: in "  --out FILE  Writes
    // it" the gap is at 12 and the result is 14. Without a gap, the line's own indent is kept.
    const std::size_t gap = line.find("  ", text);
    if (gap != std::string::npos) {
        const std::size_t column = line.find_first_not_of(' ', gap);
        if (column != std::string::npos && column < line.size()) {
            return column;
        }
    }
    return text;
}

void AppendWrapped(std::string& out, const std::string& line, std::size_t width) {
    if (line.size() <= width) {
        out += line;
        return;
    }
    const std::size_t indent = ContinuationIndent(line);
    std::string rest = line;
    bool first = true;
    while (rest.size() > width) {
        // Break at the last space that keeps the line within the width; a word longer than
        // the width stands alone on its line.
        std::size_t cut = rest.rfind(' ', width);
        // Later pieces begin with `indent` spaces. A cut among those would put out a blank line
        // and leave `rest` as long as before, so the loop would never end.
        const std::size_t floor = first ? indent : indent + 1;
        if (cut == std::string::npos || cut < floor) {
            cut = rest.find(' ', width);
            if (cut == std::string::npos) {
                break;
            }
        }
        std::size_t end = cut;
        // Drops the spaces before the cut, so no output line ends in blanks.
        while (end > 0 && rest[end - 1] == ' ') {
            --end;
        }
        out += rest.substr(0, end) + "\n";
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = std::string(indent, ' ') + (next == std::string::npos ? "" : rest.substr(next));
        first = false;
    }
    out += rest;
}

} // namespace

std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t start = 0;
    // Equality is let in for text that ends in a newline: the last piece is then empty and the
    // newline is kept.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        AppendWrapped(out, text.substr(start, end == std::string::npos ? end : end - start), width);
        if (end == std::string::npos) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

CHelpFormatter::CHelpFormatter() {
    column_width(26);
}

std::string CHelpFormatter::make_help(const CLI::App* app, std::string name,
                                      CLI::AppFormatMode mode) const {
    if (mode == CLI::AppFormatMode::Sub) {
        return Wrapped(make_expanded(app));
    }
    std::ostringstream out;
    out << make_usage(app, name) << "\n"
        << make_description(app) << make_positionals(app) << make_groups(app, mode)
        << make_subcommands(app, mode) << "\n"
        << make_footer(app);
    return Wrapped(out.str());
}

std::string CHelpFormatter::make_option_opts(const CLI::Option* option) const {
    // Leaves a positional with its name alone, without the type and other details that the base
    // class adds.
    return option->get_positional() ? std::string() : CLI::Formatter::make_option_opts(option);
}

} // namespace zephsel
