// Opening, closing and line reading of the merge program's time-series files.
// Lines are read with getline into one buffer per file that lives as long as
// the file: a merge reads hundreds of thousands of lines.
#include "series.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "stop.h"
#include "timeutil.h"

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
    // A folder opens for reading but holds no lines.
    struct stat st {};
    if (f != nullptr && ::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        f = nullptr;
        errno = EISDIR;
    }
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

date_status take_date(series_file& s)
{
    if (s.cur.date == s.isavdt) return date_status::same;
    if (!tolts::month_valid(s.cur)) return date_status::bad_month;
    calsec(s.cur.year, s.cur.month, s.cur.day, 0, 0, 0, s.nunixs);
    s.isavdt = s.cur.date;
    s.dated = true;
    return date_status::converted;
}

void stop_echo(const series_file& s, const char* message)
{
    std::fprintf(s.out, "%s\n", message);
    std::string echo(" ");
    echo += s.line();
    echo.resize(1 + tolts::line_width, ' ');
    stop(echo, s.out);
}
