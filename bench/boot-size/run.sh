#!/usr/bin/env bash
# What the built user interface loads before its first screen paints (see measure-boot-size.mjs).
#   bench/boot-size/run.sh [dist/web]
exec node "$(dirname "$0")/measure-boot-size.mjs" "$@"
