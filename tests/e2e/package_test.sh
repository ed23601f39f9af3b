#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build, its
# control fields, exactly the files it should hold, and the unpacked binary
# run from a scratch root up to the main menu on a copy of the unpacked
# samples. Also `cmake --install --prefix`, whose manual page must name the
# samples' folder under that prefix.
source "$(dirname "$0")/lib.sh"

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (apt-get install cmake dpkg)"; exit 77; }
done
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || { echo "FAIL no CPackConfig.cmake in $BUILD_DIR"; exit 1; }
[ -f "$SOURCE_DIR/examples/KYT.CFG" ] || { echo "FAIL the sample set in examples/ has no KYT.CFG"; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL no project version in $BUILD_DIR/CMakeCache.txt"; exit 1; }
samples=$(cd "$SOURCE_DIR/examples" && find . -type f ! -name '.*' | sed 's|^\./||' | sort)

# The files below a root (a package's or an install prefix's), one a line.
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }
expected_files() {  # below the install prefix
  { echo "bin/kytcfg"; echo "share/man/man1/kytcfg.1"
    sed "s|^|share/kytcfg/examples/|" <<<"$samples"; } | sort
}
same_samples() {  # same_samples DIR: every sample there, byte for byte
  local f
  while read -r f; do cmp -s "$SOURCE_DIR/examples/$f" "$1/$f" || return 1; done <<<"$samples"
}

# --- The package -----------------------------------------------------------
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$E2E_DIR/package" >"$E2E_DIR/cpack.log" 2>&1 \
  || { echo "FAIL cpack:"; cat "$E2E_DIR/cpack.log"; exit 1; }
debs=("$E2E_DIR/package/"*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL cpack made no .deb"; cat "$E2E_DIR/cpack.log"; exit 1; }
deb=${debs[0]}
check_eq "package file name" "kytcfg_${version}_$(dpkg --print-architecture).deb" "$(basename "$deb")"
check_eq "Package field" "kytcfg" "$(dpkg-deb -f "$deb" Package)"
check_eq "Version field is the project's version" "$version" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
check "Depends names no curses library, which the program does not link ($depends)" \
  bash -c "! grep -qE 'libncurses' <<<'$depends'"
check "Depends names the terminfo library ($depends)" grep -q 'libtinfo6' <<<"$depends"
check "Maintainer is set" test -n "$(dpkg-deb -f "$deb" Maintainer)"
check "Description has a summary and a long text" \
  test "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2

root="$E2E_DIR/root"
dpkg -x "$deb" "$root"
check_eq "the package holds exactly the binary, the manual page and the samples" \
  "$(expected_files | sed 's|^|usr/|')" "$(files_under "$root")"
check "bin/kytcfg is executable" test -x "$root/usr/bin/kytcfg"
check "the samples are unpacked byte for byte" same_samples "$root/usr/share/kytcfg/examples"
page="$root/usr/share/man/man1/kytcfg.1"
check "the manual page carries the version" grep -q "^\.TH KYTCFG 1 [^ ]* \"kytcfg $version\"" "$page"
check "the manual page names /usr/share/kytcfg/examples" grep -q '/usr/share/kytcfg/examples' "$page"
check "the manual page has no placeholder left" bash -c "! grep -q '@[A-Z_]*@' '$page'"

KYTCFG="$root/usr/bin/kytcfg"
out=$("$KYTCFG" --version 2>&1); rc=$?
check_eq "unpacked --version exits 0" "0" "$rc"
check_eq "unpacked --version prints the project's version" "kytcfg $version" "$out"
out=$("$KYTCFG" --help 2>&1); rc=$?
check_eq "unpacked --help exits 0" "0" "$rc"
check "unpacked --help prints the usage line" grep -q "^Usage: kytcfg" <<<"$out"

# The unpacked binary on a copy of the unpacked samples: in and straight out.
e2e_fresh_folder "$root/usr/share/kytcfg/examples"
e2e_start
if e2e_wait_for "[Hit Enter]"; then
  e2e_keys Enter
  if e2e_wait_for "Your Option:"; then
    check_eq "the main menu comes up" "                               Main Menu" "$(e2e_row 3)"
    e2e_keys 0
    check_eq "quit with 0: exit 0" "0" "$(e2e_wait_exit)"
    check "the farewell is shown" e2e_wait_for "Thanks for using KYT! Good Luck!" 2
    check "quitting at once leaves the copied samples as they were" same_samples "$WORK"
  else
    check "the main menu comes up" false
  fi
else
  check "the start-up screen comes up" false
fi

# --- cmake --install --prefix ---------------------------------------------
prefix="$E2E_DIR/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 \
  || { echo "FAIL cmake --install:"; cat "$E2E_DIR/install.log"; exit 1; }
check_eq "cmake --install puts the same files under the prefix" \
  "$(expected_files)" "$(files_under "$prefix")"
check "the installed page names the prefix's samples folder" \
  grep -qF "$prefix/share/kytcfg/examples" "$prefix/share/man/man1/kytcfg.1"
check_eq "the installed binary is the built one" "kytcfg $version" "$("$prefix/bin/kytcfg" --version)"

e2e_finish
