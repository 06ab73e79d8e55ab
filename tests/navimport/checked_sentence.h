// A sentence as a GPS receiver sends it: "$", the body, "*" and the checksum
// (the exclusive or of the body's bytes) as two hex digits, upper case unless
// `lower` asks for the lower-case form some receivers send. No line end.
#pragma once

#include <cstdio>
#include <string>

inline std::string checked(const std::string& body, bool lower = false) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, lower ? "%02x" : "%02X", sum);
    return "$" + body + "*" + hex;
}
