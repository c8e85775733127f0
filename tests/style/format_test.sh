#!/usr/bin/env bash
# Fails, naming the places, when a C++ file of the project is not formatted as .clang-format
# says. scripts/format formats them.
set -euo pipefail
cd "$1"
if ! find client installer packaging tests bench tools fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 \
    | xargs -0 clang-format --dry-run --Werror --ferror-limit=1; then
  echo "not formatted as .clang-format says: scripts/format formats them"
  exit 1
fi
