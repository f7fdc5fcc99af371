#pragma once

#include <string>
#include <vector>

namespace vellumdesk {

// Runs argv[0] (looked up on PATH) with the given arguments and waits for it. Answers its
// exit status, or -1 when it could not be started or did not exit normally.
int run_program(const std::vector<std::string>& argv);

}  // namespace vellumdesk
