#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace vellumdesk {

// What a command answers: a JSON result, or the reason that rejects the page's promise.
using CommandOutcome = Outcome<nlohmann::json>;

using Responder = std::function<void(CommandOutcome)>;
using CommandHandler = std::function<void(const nlohmann::json& args, Responder respond)>;

// Names of the shell operations and host commands the page may call.
namespace commands {
inline constexpr std::string_view kIsFullscreen = "window_is_fullscreen";
inline constexpr std::string_view kSetFullscreen = "window_set_fullscreen";
inline constexpr std::string_view kStartDragging = "window_start_dragging";
inline constexpr std::string_view kUpdaterCheck = "updater_check";
inline constexpr std::string_view kUpdaterDownloadAndInstall = "updater_download_and_install";
inline constexpr std::string_view kRestart = "app_restart";
inline constexpr std::string_view kKeychainGet = "keychain_get";
inline constexpr std::string_view kKeychainSet = "keychain_set";
inline constexpr std::string_view kKeychainDelete = "keychain_delete";
}  // namespace commands

// The grant table of window `main`: everything not listed is refused.
std::set<std::string, std::less<>> main_window_grants();

// Dispatches named commands from the page to their handlers, refusing what the window's
// grant table does not list and arguments that are not a JSON object.
class CommandBridge {
 public:
  explicit CommandBridge(std::set<std::string, std::less<>> grants);

  void register_command(std::string_view name, CommandHandler handler);

  // `args_json` is the JSON text of the arguments; empty text means no arguments.
  void invoke(std::string_view name, std::string_view args_json, const Responder& respond) const;
  void invoke_with(std::string_view name, const nlohmann::json& args,
                   const Responder& respond) const;

 private:
  std::set<std::string, std::less<>> grants_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// Argument helpers: each answers the argument or an error text naming what was wrong.
std::string missing_string_argument(std::string_view command, std::string_view name);
std::string missing_bool_argument(std::string_view command, std::string_view name);

}  // namespace vellumdesk
