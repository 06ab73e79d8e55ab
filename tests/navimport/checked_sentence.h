// A sentence as a GPS receiver sends it: "$", the body, "*" and its checksum,
// upper case unless `lower` asks for the lower-case form some receivers send.
// No line end.
#pragma once

#include <string>

#include "line_checksum.h"

inline std::string checked(const std::string& body, bool lower = false) {
    return "$" + body + "*" + line_checksum(body, lower);
}
