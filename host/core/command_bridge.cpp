/*
 * Routes a named call from the page to its registered handler. Text arguments are parsed first,
 * then the name is checked against the grants, then the handler is looked up, and last the
 * arguments' shape is checked. Each refusal goes out through the responder and ends the call;
 * otherwise the handler takes over the duty to answer.
 */
#include "command_bridge.hpp"

namespace vellumdesk {

std::set<std::string, std::less<>> main_window_grants() {
  using namespace commands;
  return {std::string(kIsFullscreen),
          std::string(kSetFullscreen),
          std::string(kStartDragging),
          std::string(kUpdaterCheck),
          std::string(kUpdaterDownloadAndInstall),
          std::string(kRestart),
          std::string(kKeychainGet),
          std::string(kKeychainSet),
          std::string(kKeychainDelete)};
}

CommandBridge::CommandBridge(std::set<std::string, std::less<>> grants)
    : grants_(std::move(grants)) {}

void CommandBridge::register_command(std::string_view name, CommandHandler handler) {
  // Registering a name again replaces its earlier handler. Registration does not grant anything.
  handlers_.insert_or_assign(std::string(name), std::move(handler));
}

void CommandBridge::invoke(std::string_view name, std::string_view args_json,
                           const Responder& respond) const {
  nlohmann::json args = nlohmann::json::object();
  if (!args_json.empty()) {
    // With exceptions turned off, bad JSON comes back as a discarded value. This happens before
    // the grant check, so broken text is reported as such even for a name that is not granted.
    args = nlohmann::json::parse(args_json, nullptr, false);
    if (args.is_discarded()) {
      respond(refuse("invalid arguments for command " + std::string(name) + ": not valid JSON"));
      return;
    }
  }
  invoke_with(name, args, respond);
}

void CommandBridge::invoke_with(std::string_view name, const nlohmann::json& args,
                                const Responder& respond) const {
  // Grants are tested before handlers, so an unlisted name gets the same answer whether or not it
  // is registered.
  if (!grants_.contains(name)) {
    respond(refuse("command " + std::string(name) + " is not allowed in this window"));
    return;
  }
  auto handler = handlers_.find(name);
  if (handler == handlers_.end()) {
    respond(refuse("command " + std::string(name) + " is not available in this build"));
    return;
  }
  if (!args.is_null() && !args.is_object()) {
    respond(
        refuse("invalid arguments for command " + std::string(name) + ": expected a JSON object"));
    return;
  }
  // JSON null counts as no arguments, so handlers always receive an object.
  handler->second(args.is_null() ? nlohmann::json::object() : args, respond);
}

std::string missing_string_argument(std::string_view command, std::string_view name) {
  return "invalid arguments for command " + std::string(command) + ": `" + std::string(name) +
         "` must be a string";
}

std::string missing_bool_argument(std::string_view command, std::string_view name) {
  return "invalid arguments for command " + std::string(command) + ": `" + std::string(name) +
         "` must be a boolean";
}

}  // namespace vellumdesk
