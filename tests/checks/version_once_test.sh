#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version is written once, in project() of CMakeLists.txt: the program
# reports it, and no other file of the project spells it out (the manual
# page and the package are filled in from project() by the build). A version
# written a second time is left behind at the next release.
set -u
: "${KYTCFG:?}" "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL no project version in $BUILD_DIR/CMakeCache.txt"; exit 1; }
failures=0

reported=$("$KYTCFG" --version)
[ "$reported" = "kytcfg $version" ] ||
  { echo "FAIL --version prints '$reported', the project's version is $version"; failures=$((failures + 1)); }

# The version as a whole number: not inside a longer one like 10.1.0.2.
pattern="(^|[^0-9.])${version//./\\.}([^0-9.]|$)"
# written_in ROOT: the files below ROOT, other than CMakeLists.txt, that
# spell the version; build folders and git's own files are not looked at.
# CHANGELOG is history and names every version; the package test holds its
# latest entry to this one.
written_in() {
  (cd "$1" && grep -rlIE --exclude-dir='.git' --exclude-dir='build*' --exclude-dir='scratch*' \
    -- "$pattern" . | sed 's|^\./||' | grep -vx -e 'CMakeLists.txt' -e 'CHANGELOG')
}
if ! grep -qE "^project\(kytcfg VERSION ${version//./\\.} " "$SOURCE_DIR/CMakeLists.txt"; then
  echo "FAIL CMakeLists.txt's project() does not carry $version"; failures=$((failures + 1))
fi
others=$(written_in "$SOURCE_DIR")
if [ -n "$others" ]; then
  echo "FAIL the version $version is written again in:"; echo "$others"; failures=$((failures + 1))
fi

# A planted copy must be found, so that a pattern that matches nothing
# cannot pass.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/man" && echo ".TH KYTCFG 1 x \"kytcfg $version\"" >"$scratch/man/kytcfg.1"
[ "$(written_in "$scratch")" = "man/kytcfg.1" ] ||
  { echo "FAIL the check missed a planted version in man/kytcfg.1"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the version $version is written only in CMakeLists.txt"
