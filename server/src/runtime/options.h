/*
 * Declares the command line's parser, whose result holds exactly one of usable options, a help
 * request or an error, and its help text.
 */
#pragma once

#include <string>
#include <variant>

#include "runtime/portal_server.h"

namespace vellumdesk {

struct ShowHelp {};
struct OptionError {
  std::string message;
};

using ParsedOptions = std::variant<ServerOptions, ShowHelp, OptionError>;

ParsedOptions parse_options(int argc, const char* const* argv, const std::string& default_web_dir,
                            const std::string& default_samples_dir = "");
std::string help_text();

}  // namespace vellumdesk
