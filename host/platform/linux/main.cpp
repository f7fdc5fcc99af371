/*
 * Runs the shell and turns an exception that escapes it into a message on stderr and exit status
 * 1.
 */
#include <cstdio>
#include <exception>

#include "shell.hpp"

int main(int argc, char** argv) {
  try {
    return vellumdesk::linux_shell::run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running Vellumdesk desktop application: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "error while running Vellumdesk desktop application\n");
  }
  return 1;
}
