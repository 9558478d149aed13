#pragma once

#include <sys/types.h>

#include <filesystem>

namespace melvo::bench {

// Lists each loaded section of the program file with how much of it is
// resident in the process: the link lays out what a start uses apart from
// the rest (src/start_symbols.txt), and a list gone stale shows here as
// .text resident beyond .text.start.
void report_program_sections(pid_t pid, const std::filesystem::path& program);

}  // namespace melvo::bench
