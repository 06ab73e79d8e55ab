// Opening, closing and line reading of the merge program's time-series files.
// Lines are read with getline into one buffer per file that lives as long as
// the file: a merge reads hundreds of thousands of lines.
#include "series.h"

#include <cstdlib>
#include <string>
#include <sys/types.h>

#include "stop.h"

series_file::~series_file()
{
    if (f != nullptr)
        std::fclose(f);
    std::free(buf);
}

bool series_file::open(const std::string& path)
{
    if (f != nullptr)
        std::fclose(f);
    name = path;
    f = std::fopen(path.c_str(), "r");
    return f != nullptr;
}

std::string_view series_file::line() const
{
    return tolts::visible(std::string_view(buf != nullptr ? buf : "", len));
}

line_status read_line(series_file& s)
{
    const ssize_t n = ::getline(&s.buf, &s.cap, s.f);
    if (n < 0) {
        s.len = 0;
        return std::ferror(s.f) ? line_status::error : line_status::end_of_file;
    }
    s.len = static_cast<std::size_t>(n);
    return line_status::ok;
}

void stop_echo(const series_file& s, const char* message)
{
    std::fprintf(s.out, "%s\n", message);
    std::string echo(" ");
    echo += s.line();
    echo.resize(1 + tolts::line_width, ' ');
    stop(echo, s.out);
}
