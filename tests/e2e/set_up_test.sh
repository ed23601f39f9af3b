#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make demo` on a machine that lacks the program's packages: as root it
# installs them itself, saying so, then builds and runs the program; as a
# user it prints the one `sudo apt-get install` line and stops before any
# build. The package tools, cmake and the program are stand-ins on PATH that
# log their calls, so nothing is installed or built; the Makefile runs on a
# scratch copy of the samples, so the tree's own scratch-demo stays.
source "$(dirname "$0")/lib.sh"

fakes="$E2E_DIR/fakes" tree="$E2E_DIR/tree" log="$E2E_DIR/calls.log"
mkdir -p "$fakes" "$tree/build"
cp -r "$SOURCE_DIR/examples" "$tree/"

# dpkg-query: a package is installed when its name is in installed.list.
cat >"$fakes/dpkg-query" <<'EOF'
#!/bin/sh
for name; do :; done
grep -qx "$name" "$FAKE_DIR/installed.list" && echo "install ok installed"
EOF
# apt-get: logs its call; "install" puts the packages in installed.list
# unless it is told to fail.
cat >"$fakes/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_DIR/calls.log"
[ -e "$FAKE_DIR/apt-fails" ] && exit 100
[ "$1" = install ] || exit 0
for word; do case $word in install | -*) ;; *) echo "$word" >>"$FAKE_DIR/installed.list" ;; esac; done
EOF
cat >"$fakes/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat >"$fakes/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$FAKE_DIR/calls.log"
EOF
# The program: says in which folder it ran.
printf '#!/bin/sh\necho "kytcfg ran in $(basename "$PWD")" >>"$FAKE_DIR/calls.log"\n' >"$tree/build/kytcfg"
chmod +x "$fakes"/* "$tree/build/kytcfg"

# demo_with UID INSTALLED [apt-fails]: `make demo` with the packages
# INSTALLED (space-separated) and the user id UID; its output in $OUT,
# its status in $status, the calls of the stand-ins in $log.
demo_with() {
  printf '%s\n' $2 >"$E2E_DIR/installed.list"
  rm -f "$log" "$E2E_DIR/apt-fails" && touch "$log"
  [ "${3:-}" = apt-fails ] && touch "$E2E_DIR/apt-fails"
  # A make of its own, not a part of the make that may run the tests.
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL FAKE_DIR="$E2E_DIR" FAKE_UID=$1 PATH="$fakes:$PATH" \
    make -f "$SOURCE_DIR/Makefile" -C "$tree" --no-print-directory demo JOBS=1 >"$E2E_DIR/out" 2>&1
  status=$?
  OUT=$(cat "$E2E_DIR/out")
}

demo_with 0 ""
check_eq "root, nothing installed: make demo succeeds" 0 "$status"
check "  and says what it installs" grep -qx "Installing: g++ cmake" <<<"$OUT"
check_eq "  and installs it, the lists updated first, then builds and runs" \
  "apt-get update -qq
apt-get install -y -qq g++ cmake
kytcfg ran in scratch-demo" "$(grep -v '^cmake' "$log")"
check "  the program alone built" grep -q "^cmake --build build .*--target kytcfg" "$log"

demo_with 1000 "cmake"
check "a user without g++: make demo fails" test "$status" -ne 0
check_eq "  naming the packages and the one command (make's own line after them)" \
  "Missing packages: g++. Install them with:
  sudo apt-get install g++" "$(grep -vE '^make(\[[0-9]+\])?: \*\*\*' <<<"$OUT")"
check_eq "  installing and building nothing" "" "$(cat "$log")"

demo_with 0 "" apt-fails
check "root, apt-get failing: make demo fails" test "$status" -ne 0
check_eq "  and builds nothing" "apt-get update -qq" "$(cat "$log")"

demo_with 1000 "g++ cmake"
check_eq "a user with everything: make demo succeeds" 0 "$status"
check "  installing nothing, running the program" \
  test "$(grep -v '^cmake' "$log")" = "kytcfg ran in scratch-demo"

e2e_finish
