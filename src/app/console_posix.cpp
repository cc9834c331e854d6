/*
 * Sends the text's bytes unchanged through C stdio and flushes after each line, so that none waits
 * in the stream's buffer.
 */
#include <cstdio>

#include "app/console.hpp"

namespace platterfall {

namespace {

void write_line(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void write_output_line(std::string_view utf8_text) {
    write_line(stdout, utf8_text);
}

void write_error_line(std::string_view utf8_text) {
    write_line(stderr, utf8_text);
}

}  // namespace platterfall
