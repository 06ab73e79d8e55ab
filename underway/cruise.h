// The cruise file: plain "key = value" lines that name one cruise's inputs and
// settings. Paths are taken relative to the cruise file's folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace underway {

// One accepted key: its value as written (trimmed) and the line it stood on.
struct CruiseValue {
    std::string text;
    int line = 0;
};

struct Cruise {
    std::string folder;                          // where relative paths start
    std::map<std::string, CruiseValue> values;   // keys in lower case

    bool has(const std::string& key) const { return values.count(key) != 0; }
    // The value, or `fallback` when the key is absent.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    // An input path made absolute against the cruise folder; "" when absent.
    std::string path(const std::string& key) const;
};

// The keys that name input files, in the order a summary lists them.
extern const char* const input_keys[];
extern const int input_key_count;

// Reads cruise-file text. A line that is not blank, not a comment and not a
// known key with a valid value stops with a message that names its line
// ("cruise.cruise:12: ..."); so does a GPS log given beside a navigation
// file, and a missing survey id. Files are not looked at here.
Cruise parse_cruise(std::string_view text, const std::string& name, const std::string& folder);

// Stops, naming the line, when an input file named by the cruise is missing
// or is not a regular file. (An input left out is no error: the stages that
// need it are skipped.)
void check_inputs(const Cruise& cruise, const std::string& name);

// Numbers of the settings in the form tolvard reads without implied decimals:
// "5" becomes "5.", "2.5" stays "2.5".
std::string tolvard_number(const std::string& text);

}  // namespace underway
