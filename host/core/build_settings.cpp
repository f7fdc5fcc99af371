/*
 * Gathers the VELLUMDESK_ build constants into one BuildSettings, reducing the local-dev number to
 * a flag.
 */
#include "app_identity.hpp"

namespace vellumdesk {

BuildSettings build_settings() {
  return BuildSettings{VELLUMDESK_PORTAL_DOMAIN, VELLUMDESK_LOCAL_DEV != 0,
                       VELLUMDESK_UPDATE_ENDPOINT, VELLUMDESK_UPDATE_PUBLIC_KEY};
}

}  // namespace vellumdesk
