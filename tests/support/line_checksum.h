// The checksum that ends a "$<body>*hh" line, as the GPS receivers and the
// meteorological station send it: the exclusive or of the bytes of the body,
// as two hex digits (upper case unless `lower` asks for the lower-case form).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string line_checksum(std::string_view body, bool lower = false) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, lower ? "%02x" : "%02X", sum);
    return hex;
}
