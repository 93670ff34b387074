#pragma once
// FIFOs fed by a thread of the test while the tool reads them (POSIX only).

#include <functional>
#include <string>
#include <vector>

#include "program/report/report_run.h"

namespace torivect::testing {

// Opens the FIFO for writing once a reader has it open; -1 when none comes within a minute.
int openFifoForWriting(const std::string& path);

// Writes all the bytes, again after an interruption; false when the reader has gone.
bool writeWhole(int fd, const std::string& bytes);

// Runs the tool on a FIFO in a fresh directory, within the memory budget, with the arguments
// before the FIFO's name: a thread writes the header and then a million copies of the line
// into it, and gives up when the tool goes away (SIGPIPE is ignored meanwhile).
ProgramResult runReportOnAMillionRows(std::vector<std::string> arguments, const std::string& header,
                                      const std::string& line);

// The same with `rows` rows, row(i) the text of the i-th (from 0) with its line end, made as
// they are written: the test's own memory stays small, as the tool's peak memory counts what
// the test held when it started the tool.
ProgramResult runReportOnRows(std::vector<std::string> arguments, int rows,
                              const std::function<std::string(int)>& row);

} // namespace torivect::testing
