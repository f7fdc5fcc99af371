/*
 * Returns the version string that the build defines as VELLUMDESK_VERSION.
 */
#include "app_identity.hpp"

namespace vellumdesk {

std::string_view application_version() { return VELLUMDESK_VERSION; }

}  // namespace vellumdesk
