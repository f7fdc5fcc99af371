#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over our C++ sources (host/, server/, bench/), on the
# compile commands of the CMake tree: a configure makes them, nothing is built. Prints each finding
# once (a header's finding is reported once, not once per file that includes it), then the count
# per check; exits with status 1 when there is any.
#   scripts/clang-tidy.sh [PATH_REGEX]   (from the top folder, e.g. 'server/src/http/'; default all)
# CLANG_TIDY_JOBS=N runs N at once (default 2); BUILD_DIR names the CMake tree (default build).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
tree=${BUILD_DIR:-build}
jobs=${CLANG_TIDY_JOBS:-2}
command -v run-clang-tidy >/dev/null || { echo "clang-tidy is not installed (scripts/install-deps.sh)" >&2; exit 1; }

configure_log=$(mktemp)
output=$(mktemp)
trap 'rm -f "$configure_log" "$output"' EXIT
if ! cmake -S . -B "$tree" -G Ninja >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  echo "clang-tidy: configuring the CMake tree in $tree failed" >&2
  exit 1
fi

ours="^$root/(host|server|bench)/"
# Generated sources live in the CMake tree, outside the folders named here.
# The compile commands are GCC's, with -Werror: clang's own warnings differ from GCC's and are
# left to the compiler that builds the code.
run-clang-tidy -quiet -j "$jobs" -p "$tree" -extra-arg=-Wno-error -header-filter="$ours" "^$root/(?=(host|server|bench)/)${1:-}.*\\.cpp\$" >"$output" 2>&1
status=$?

python3 - "$output" "$root/" "$status" <<'PYTHON'
import collections, re, sys
path, root, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
diagnostic = re.compile(r"^(\S+?):(\d+):(\d+): (warning|error): (.*?)(?: \[([\w.,-]+)\])?$")
colour = re.compile(r"\x1b\[[0-9;]*m")  # run-clang-tidy asks for colour even into a file
findings = {}  # first line -> the finding's lines, in the order first seen
current = None
for line in open(path, encoding="utf-8", errors="replace"):
    line = colour.sub("", line.rstrip("\n"))
    match = diagnostic.match(line)
    if match:
        current = findings.setdefault(line.replace(root, ""), [])
        current.clear()
        continue
    # The invocation lines run-clang-tidy prints and its summaries end a finding's context.
    if line.startswith(("clang-tidy", "Error while processing", "Suppressed ", "Use -header-filter")) or re.match(r"^\d+ (warning|error)s?( and \d+ errors?)? generated", line):
        current = None
    elif current is not None:
        current.append(line.replace(root, ""))
counts = collections.Counter()
for first, context in findings.items():
    print(first)
    for line in context:
        print(line)
    check = diagnostic.match(first)
    counts[check.group(6) or "compiler " + check.group(4)] += 1
if findings:
    print()
width = max((len(name) for name in counts), default=0)
for name, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
    print(f"{name.ljust(width)}  {count}")
print(f"clang-tidy: {sum(counts.values())} findings")
if not findings and status != 0:
    print(open(path, encoding="utf-8", errors="replace").read()[-4000:], file=sys.stderr)
    print("clang-tidy: run-clang-tidy failed without a finding (see above)", file=sys.stderr)
sys.exit(1 if findings or status != 0 else 0)
PYTHON
