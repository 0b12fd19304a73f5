#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace zephsel {

/// The width that every line of help text fits in.
inline constexpr std::size_t kHelpWidth = 80;

/// `text` with every line longer than `width` broken at spaces. A continued line is indented
/// as far as its line's text column: the column after a gap of two or more spaces in an
/// indented line ("  --out DIR     Folder for ..."), else the line's own indentation.
std::string Wrapped(const std::string& text, std::size_t width = kHelpWidth);

/// Help in the form manual pages and people expect: the usage line first, then the
/// description, the operands, the options, the subcommands and the footer, every line
/// within kHelpWidth columns.
class CHelpFormatter : public CLI::Formatter {
public:
    CHelpFormatter();

    /// The help of `app`, called `name` on the command line.
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

    /// What follows an option's name in the list: its value's name; nothing for operands,
    /// whose names say it.
    std::string make_option_opts(const CLI::Option* option) const override;
};

} // namespace zephsel
