# Sourced by the packaging scripts.
#   carries_development_key BUILD_DIR
#     succeeds when the build trusts the development update key that a local build makes in
#     BUILD_DIR/update-key: configured without a release key, or with that key itself
carries_development_key() {
  local build_dir=$1 configured
  configured=$(sed -n 's/^VELLUMDESK_UPDATE_PUBLIC_KEY:STRING=//p' "$build_dir/CMakeCache.txt" 2>/dev/null)
  [ -z "$configured" ] && return 0
  [ -f "$build_dir/update-key/minisign.pub" ] &&
    [ "$configured" = "$(base64 -w0 "$build_dir/update-key/minisign.pub")" ]
}
