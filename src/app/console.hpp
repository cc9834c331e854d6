#pragma once

#include <string_view>

namespace platterfall {

// Writes one line of UTF-8 text and a line end to standard output or standard error, as that
// text, wherever it goes: a console shows the same characters whatever its code page, and a file
// or a pipe gets the UTF-8 bytes. One implementation per system family.
void write_output_line(std::string_view utf8_text);
void write_error_line(std::string_view utf8_text);

}  // namespace platterfall
