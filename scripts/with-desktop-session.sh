#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own D-Bus session bus, an
# unlocked gnome-keyring Secret Service, an Xvfb display with openbox, and a
# throw-away HOME, so tests never touch the developer's own keyring or files.
#   scripts/with-desktop-session.sh COMMAND [ARG ...]
set -euo pipefail

if [ -z "${VELLUMDESK_IN_DESKTOP_SESSION:-}" ]; then
  export VELLUMDESK_IN_DESKTOP_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

session_home=$(mktemp -d -t vellumdesk-session.XXXXXX)
export HOME="$session_home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  fusermount -u "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
  rm -rf "$session_home" 2>/dev/null || true
}
trap cleanup EXIT

# The keyring wants exactly one newline as its password: no bytes at all leaves no login collection.
eval "$(echo "" | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.05
done

display_number=$((90 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display_number" ] && break
  sleep 0.05
done
openbox >/dev/null 2>&1 &
pids+=($!)
# Services the bus starts on demand (the desktop portal) get the display, or they fail
# noisily on every start. Not the runtime folder: the document portal would mount a FUSE
# file system inside it that outlives the session.
dbus-update-activation-environment DISPLAY NO_AT_BRIDGE 2>/dev/null || true

"$@"
