#!/bin/sh
# Checks, without changing anything, that every tracked C++ source (*.h, *.cpp) keeps the layout that
# .clang-format describes. Prints each file that differs and exits 1 if there is any; exits 0 when all match.
# The layout is defined by clang-format 14: when no clang-format 14 is installed the check cannot judge and
# exits with TVL_CHECK_FORMAT_MISSING_STATUS (0 unless set; the CTest test sets 77 to report "skipped").
# To fix a listed file: clang-format -i FILE (from the top of the source tree).
set -eu
cd "$(dirname "$0")/.."

missing_status="${TVL_CHECK_FORMAT_MISSING_STATUS:-0}"

cf=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then
        cf="$(command -v "$candidate")"
        break
    fi
done
if [ -z "$cf" ]; then
    echo "check-format: clang-format is not installed; the layout was not checked (tools/install-deps.sh installs it)."
    exit "$missing_status"
fi
version="$("$cf" --version | sed -n 's/.*clang-format version \([0-9][0-9]*\).*/\1/p')"
if [ "$version" != "14" ]; then
    echo "check-format: $cf is version ${version:-unknown}, the layout is defined by clang-format 14; not checked."
    exit "$missing_status"
fi
if ! "$cf" --style=file --assume-filename=check.cpp --dump-config >/dev/null; then
    echo "check-format: .clang-format cannot be read by $cf"
    exit 1
fi

list="$(mktemp)"
bad="$(mktemp)"
trap 'rm -f "$list" "$bad"' EXIT
trap 'exit 1' INT TERM

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.h' '*.cpp' >"$list"
else
    # A source tree without git (an exported copy): every source outside build folders.
    find . \( -name .git -o -name 'build*' \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 >"$list"
fi

# Files are checked in batches; only a batch that differs is checked again file by file, to name them.
# shellcheck disable=SC2016 # the script of sh -c expands its own arguments
CF="$cf" xargs -0 -n 25 -P "${TVL_CHECK_FORMAT_JOBS:-6}" sh -c '
    "$CF" --style=file --dry-run --Werror "$@" >/dev/null 2>&1 && exit 0
    for f in "$@"; do
        [ -f "$f" ] || continue
        "$CF" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"
    done
' sh <"$list" | sort >"$bad"

checked="$(tr -cd '\0' <"$list" | wc -c)"
if [ -s "$bad" ]; then
    echo "check-format: these files differ from the layout of .clang-format (fix: clang-format -i FILE):"
    sed 's/^/  /' "$bad"
    echo "check-format: $(wc -l <"$bad") of $checked files differ."
    exit 1
fi
echo "check-format: all $checked C++ sources match .clang-format."
