// Writing the page: into a temporary file beside the target, renamed into
// place only when every byte is written, so a failed run leaves no half page.
#pragma once

#include <string>

namespace mrgreport {

// Stops when `target` exists and `replace` is false, or exists and is not a
// regular file (a folder, a device, a link are never replaced).
void check_target(const std::string& target, bool replace);

// Writes `content` to `target` by way of a temporary file in the same folder.
// Without `replace`, a target that appeared meanwhile is left as it is and the
// run stops.
void write_report(const std::string& target, const std::string& content, bool replace);

// True when the two paths name one existing file.
bool same_file(const std::string& a, const std::string& b);

}  // namespace mrgreport
