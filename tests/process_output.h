#pragma once
// What a command the tests start writes on its standard output, and its exit status. The
// command is a shell command line, with whatever redirection of standard error it needs.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace morvane::testing {

struct ProcessOutput {
  int status = -1;  // the exit status; -1 when the command did not exit by itself
  std::string out;
};

inline ProcessOutput process_output(const std::string& command) {
  ProcessOutput result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 65536> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace morvane::testing
