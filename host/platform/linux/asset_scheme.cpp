/*
 * Answers the web view's requests under a private URI scheme from assets embedded in the program.
 * Registration hands WebKit a borrowed pointer to the asset map; each request then has its host
 * checked, its path resolved and its asset decompressed, and the bytes go out through a chain of
 * GLib objects that ends up owning them. Each way out of the handler finishes the request once,
 * with an error or a response.
 */
#include "asset_scheme.hpp"

#include <cstdio>
#include <string>

#include "app_identity.hpp"

namespace vellumdesk::linux_shell {

namespace {

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetMap*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // A URI that does not parse leaves `host` null, so the request ends as an unknown host.
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  const bool own_host =
      host && g_ascii_strcasecmp(host, std::string(PrivateScheme::host).c_str()) == 0;
  // The raw (still encoded) path: resolution does its own percent-decoding.
  std::string path = parsed ? g_uri_get_path(parsed) : "";
  if (!own_host) {
    finish_with_error(request, "unknown host");
    return;
  }

  const EmbeddedAsset* asset = assets.resolve(path);
  // A missing asset becomes a refusal here, so `asset` is non-null wherever its key is read below.
  Outcome<std::string> bytes =
      asset ? decompress(*asset) : refuse("the user interface has no entry page");
  if (!bytes) {
    std::fprintf(stderr, "vellumdesk: cannot serve %s: %s\n", path.c_str(), bytes.error().c_str());
    finish_with_error(request, "embedded asset unavailable");
    return;
  }
  // The bytes move to the heap because the stream may be read after this function has returned;
  // the GBytes deletes the string with its last reference.
  auto* owned = new std::string(std::move(*bytes));
  const gsize size = owned->size();
  g_autoptr(GBytes) body = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response,
                                              std::string(content_type_for(asset->key)).c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetMap& assets) {
  const std::string scheme(PrivateScheme::name);
  // The cast only fits the gpointer parameter: the handler turns it back into a const reference.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<AssetMap*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace vellumdesk::linux_shell
