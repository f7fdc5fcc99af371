#include "shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_identity.hpp"
#include "application_replace.hpp"
#include "asset_map.hpp"
#include "asset_scheme.hpp"
#include "automation.hpp"
#include "background_work.hpp"
#include "certificate_trust.hpp"
#include "close_request.hpp"
#include "command_bridge.hpp"
#include "curl_transport.hpp"
#include "glib_ownership.hpp"
#include "libsecret_store.hpp"
#include "main_window.hpp"
#include "navigation_guard.hpp"
#include "rendering.hpp"
#include "script_bridge.hpp"
#include "session_vault.hpp"
#include "updater_commands.hpp"
#include "web_process_memory.hpp"

namespace vellumdesk::linux_shell {

namespace {

struct Options {
  bool automation = false;
  bool version = false;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
    if (std::strcmp(argv[i], "--version") == 0) options.version = true;
  }
  return options;
}

// Web storage (theme and language keys) lives under the user's XDG data home and
// survives restarts.
GObjectPtr<WebKitWebContext> persistent_context() {
  const std::string id(AppIdentity::identifier);
  g_autofree gchar* data = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
  g_autofree gchar* cache = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, nullptr);
  g_autoptr(WebKitMemoryPressureSettings) memory = web_process_memory_settings();
  GObjectPtr<WebKitWebContext> context(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                      "memory-pressure-settings", memory, nullptr)));
  // One window showing one application page: cache what its screens fetch again (thumbnails,
  // modules) without the web browser model's large in-memory store of past pages.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  return context;
}

WebKitSettings* view_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, build_settings().local_dev);
  // The page never navigates away and back (its routes change inside one document), so a
  // back-forward cache would only keep dead copies of it alive after a reload.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  choose_hardware_acceleration(settings, "/dev/dri");
  return settings;
}

// This program's file, read at start: after an update replaced the application folder,
// /proc/self/exe names the deleted old file, while this path holds the new one.
std::string executable_path(const std::string& fallback) {
  g_autofree gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  return self ? self : fallback;
}

// Restart: start a fresh copy of this program with the same arguments, then quit.
void restart_process(const std::string& executable, const std::vector<std::string>& arguments) {
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(executable.c_str()));
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    argv.push_back(const_cast<gchar*>(arguments[i].c_str()));
  }
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  const bool started = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr,
                                     nullptr, nullptr, &error);
  if (!started) throw std::runtime_error(error->message);
  gtk_main_quit();
}

void register_window_operations(CommandBridge& bridge, MainWindow& window, UpdaterCommands& updater,
                                std::vector<std::string> arguments, std::string executable) {
  bridge.register_command(commands::kIsFullscreen, [&window](const nlohmann::json&, Responder r) {
    r(CommandOutcome(window.is_fullscreen()));
  });
  bridge.register_command(
      commands::kSetFullscreen, [&window](const nlohmann::json& args, Responder r) {
        auto on = args.find("fullscreen");
        if (on == args.end() || !on->is_boolean()) {
          r(refuse(missing_bool_argument(commands::kSetFullscreen, "fullscreen")));
          return;
        }
        window.set_fullscreen(on->get<bool>());
        r(CommandOutcome(nullptr));
      });
  bridge.register_command(commands::kStartDragging, [&window](const nlohmann::json&, Responder r) {
    window.start_dragging();
    r(CommandOutcome(nullptr));
  });
  // An update that needs an administrator is put in place only now, at the person's word.
  bridge.register_command(
      commands::kRestart, [&updater, arguments, executable](const nlohmann::json&, Responder r) {
        updater.before_restart([r, arguments, executable](const CommandOutcome& ready) {
          if (!ready) {
            r(ready);
            return;
          }
          try {
            restart_process(executable, arguments);
            r(CommandOutcome(nullptr));
          } catch (const std::exception& error) {
            r(refuse(std::string("restart failed: ") + error.what()));
          }
        });
      });
}

UpdaterSettings updater_settings(const std::string& executable) {
  UpdaterSettings settings;
  settings.endpoint = std::string(build_settings().update_endpoint);
  settings.public_key = std::string(build_settings().update_public_key);
  settings.current = *SemanticVersion::parse(application_version());
  settings.installed = std::filesystem::path(executable).parent_path();
  return settings;
}

// What an update ended half-way left behind (beside the application folder, where this user
// may change it, and in the temporary folder) is put right away from the window's thread.
void clear_update_leftovers(const UpdaterSettings& settings) {
  std::thread([installed = settings.installed, temp = settings.temp_dir] {
    recover_interrupted_update(installed);
    remove_abandoned_work_folders(temp, "vellumdesk-update-");
  }).detach();
}

// A local build trusts the local server's certificate for update requests too.
std::string update_ca_file() {
  const char* file = g_getenv("VELLUMDESK_LOCAL_CERT");
  return build_settings().local_dev && file ? file : "";
}

}  // namespace

int run(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  if (options.version) {
    std::printf("%s %s\n", std::string(AppIdentity::package).c_str(),
                std::string(application_version()).c_str());
    return 0;
  }
  const std::vector<std::string> arguments(argv, argv + argc);
  const std::string executable = executable_path(arguments.front());
  g_set_prgname(std::string(AppIdentity::package).c_str());
  g_set_application_name(std::string(AppIdentity::product_name).c_str());
  if (!gtk_init_check(&argc, &argv)) throw StartupError("no display available");

  static const AssetMap assets(embedded_assets());
  if (!assets.find("index.html"))
    throw StartupError("the embedded user interface has no entry page");

  const GObjectPtr<WebKitWebContext> context = persistent_context();
  register_asset_scheme(context.get(), assets);

  CommandBridge bridge(main_window_grants());
  LocalCertificateTrust certificates(context.get());
  LibsecretStore store(std::string(AppIdentity::identifier));
  SessionVault vault(store, [&certificates](const std::string& session) {
    certificates.trust_for_session(session);
  });
  vault.register_commands(bridge);
  UpdaterCommands updater(
      updater_settings(executable),
      [ca_file = update_ca_file()] { return std::make_unique<CurlTransport>(ca_file); },
      glib_background_runner());
  updater.set_on_installed([](const InstallTimings& spent) {
    std::fprintf(
        stderr,
        "vellumdesk: update installed (download %lld ms, verify %lld ms, install %lld ms)\n",
        static_cast<long long>(spent.download.count()),
        static_cast<long long>(spent.verify.count()),
        static_cast<long long>(spent.install.count()));
  });
  updater.register_commands(bridge);
  clear_update_leftovers(updater_settings(executable));

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  ScriptBridge script_bridge(content, bridge);
  g_autoptr(WebKitSettings) settings = view_settings();
  GtkWidget* view_widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                   content, "settings", settings, "is-controlled-by-automation",
                   options.automation ? TRUE : FALSE, nullptr));
  if (!view_widget) throw StartupError("cannot create the web view");
  WebKitWebView* view = WEBKIT_WEB_VIEW(view_widget);
  script_bridge.attach(view);

  MainWindow window(kMainWindow, view_widget);
  register_window_operations(bridge, window, updater, arguments, executable);
  ask_page_before_closing(window.window(), view);
  guard_navigation(context.get(), view, window);
  if (options.automation) allow_automation(context.get(), view, window.window());
  g_signal_connect(window.window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // With a local certificate, the app host is trusted from the start and an organisation's host
  // once the page reads or stores a session naming it (the vault tells before the page hears),
  // so the page loads at once instead of after a keychain read of its own.
  certificates.trust_for_session("");
  webkit_web_view_load_uri(view, std::string(PrivateScheme::start_url).c_str());

  gtk_widget_show_all(GTK_WIDGET(window.window()));
  gtk_widget_grab_focus(view_widget);
  gtk_main();
  return 0;
}

}  // namespace vellumdesk::linux_shell
