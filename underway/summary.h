// The run's summary: one block per stage (status, time, key figures, log) and
// the warnings the programs printed, counted by kind.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace underway {

struct StageReport {
    std::string name;
    std::string status = "skipped";   // "ok", "failed" or "skipped"
    std::string why;                  // for skipped and failed stages
    double seconds = 0.0;
    std::string log;                  // relative to the output folder
    std::vector<std::string> figures;
};

// Warning kind -> count, with the stage that printed it in the kind's name.
using WarningCounts = std::map<std::string, long>;

// Counts the warnings in a program's messages. Lines of the same kind that
// differ only in their numbers count under one kind.
void count_warnings(std::string_view messages, const std::string& stage, WarningCounts& counts);

std::string format_summary(const std::string& header, const std::vector<StageReport>& stages,
                           const WarningCounts& warnings, const std::string& footer);

}  // namespace underway
