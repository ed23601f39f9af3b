#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: built by CPack from this build, its
# control fields, exactly the files it should hold (the binary, the gzipped
# manual page, and under share/doc/kytcfg the copyright, changelog.gz,
# README and its pages, the samples and the help texts), and the unpacked
# binary run from a scratch root up to the main menu on a copy of the
# unpacked samples. Also
# `cmake --install --prefix`, whose manual page must name the samples'
# folder under that prefix.
source "$(dirname "$0")/lib.sh"

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (apt-get install cmake dpkg)"; exit 77; }
done
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || { echo "FAIL no CPackConfig.cmake in $BUILD_DIR"; exit 1; }
[ -f "$SOURCE_DIR/examples/KYT.CFG" ] || { echo "FAIL the sample set in examples/ has no KYT.CFG"; exit 1; }

source "$(dirname "$0")/package_lib.sh"
version=$(cache_value "$BUILD_DIR" CMAKE_PROJECT_VERSION)
[ -n "$version" ] || { echo "FAIL no project version in $BUILD_DIR/CMakeCache.txt"; exit 1; }

# check_docs ROOT: the documentation folder below an install root holds the
# samples, help texts, README and its pages as in the tree, the copyright in
# the machine-readable format with LICENSE's text, and the changelog and manual
# page compressed as Debian wants, the page naming the samples' folder.
check_docs() {
  local doc="$1/share/doc/kytcfg" page="$1/share/man/man1/kytcfg.1.gz" prefix="$2"
  check "the samples byte for byte" same_files "$SOURCE_DIR/examples" "$doc/examples" "$samples"
  check "the help texts byte for byte" same_files "$SOURCE_DIR/help" "$doc/help" "$help_texts"
  check "README.md as in the tree" cmp -s "$SOURCE_DIR/README.md" "$doc/README.md"
  check "the pages README links byte for byte" same_files "$SOURCE_DIR/docs" "$doc/docs" "$doc_pages"
  check_eq "copyright: the machine-readable format" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(head -1 "$doc/copyright")"
  check "copyright: every file under the MIT (Expat) licence of the developers" \
    grep -qzP 'Files: \*\nCopyright: 2026 The kytcfg developers\nLicense: Expat\n' "$doc/copyright"
  check_eq "copyright: the licence text is LICENSE's, word for word" \
    "$(sed -n '/^Permission/,$p' "$SOURCE_DIR/LICENSE")" \
    "$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed -n '/^ Permission/,$p' \
       | sed 's/^ \.$//; s/^ //')"
  check "changelog.gz made by gzip -9n" made_by_gzip_9n "$doc/changelog.gz"
  check_eq "changelog.gz is CHANGELOG" "$(cat "$SOURCE_DIR/CHANGELOG")" "$(zcat "$doc/changelog.gz")"
  check "the latest changelog entry is this version" \
    grep -q "^kytcfg ($version) " <(zcat "$doc/changelog.gz" | head -1)
  check "the manual page made by gzip -9n" made_by_gzip_9n "$page"
  check "the manual page carries the version" \
    grep -q "^\.TH KYTCFG 1 [^ ]* \"kytcfg $version\"" <(zcat "$page")
  check "the manual page names $prefix/share/doc/kytcfg/examples" \
    grep -qF "$prefix/share/doc/kytcfg/examples" <(zcat "$page")
  check "the manual page has no placeholder left" bash -c "! zcat '$page' | grep -q '@[A-Z_]*@'"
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
if command -v dpkg-shlibdeps >/dev/null; then
  check_depends "$BUILD_DIR" "$deb"
else
  check_eq "without dpkg-shlibdeps Depends is the fallback list" \
    "$(fallback_depends "$BUILD_DIR")" "$(dpkg-deb -f "$deb" Depends)"
fi
maintainer=$(dpkg-deb -f "$deb" Maintainer)
check "Maintainer is set" test -n "$maintainer"
check "no placeholder address in Maintainer or Homepage ($maintainer)" \
  bash -c "! dpkg-deb -f '$deb' Maintainer Homepage | grep -qiE 'example\.(org|com|net)|\.invalid|localhost'"
depends=$(dpkg-deb -f "$deb" Depends)
check "Depends names no terminfo library: the program reads the database itself ($depends)" \
  bash -c "! grep -q 'libtinfo' <<<'$depends'"
check "Description has a summary and a long text" \
  test "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2
check "Description names the samples' folder" \
  grep -q '/usr/share/doc/kytcfg/examples' <(dpkg-deb -f "$deb" Description)

root="$E2E_DIR/root"
dpkg -x "$deb" "$root"
check_eq "the package holds the installed files and lintian's overrides, nothing else" \
  "$({ expected_files; echo share/lintian/overrides/kytcfg; } | sort | sed 's|^|usr/|')" \
  "$(files_under "$root")"
check "bin/kytcfg is executable" test -x "$root/usr/bin/kytcfg"
check_docs "$root/usr" /usr
check "the overrides are lintian's tags of the missing address, each explained" \
  grep -q '^kytcfg: bogus-mail-host-in-debian-changelog ' "$root/usr/share/lintian/overrides/kytcfg"
KYTCFG="$root/usr/bin/kytcfg"
out=$("$KYTCFG" --version 2>&1); rc=$?
check_eq "unpacked --version exits 0" "0" "$rc"
check_eq "unpacked --version prints the project's version" "kytcfg $version" "$out"
out=$("$KYTCFG" --help 2>&1); rc=$?
check_eq "unpacked --help exits 0" "0" "$rc"
check "unpacked --help prints the usage line" grep -q "^Usage: kytcfg" <<<"$out"

# The unpacked binary on a copy of the unpacked samples: in and straight out.
e2e_fresh_folder "$root/usr/share/doc/kytcfg/examples"
e2e_start
if e2e_wait_for "[Hit Enter]"; then
  e2e_keys Enter
  if e2e_wait_for "Your Option:"; then
    check_eq "the main menu comes up" "                               Main Menu" "$(e2e_row 3)"
    e2e_keys 0
    check_eq "quit with 0: exit 0" "0" "$(e2e_wait_exit)"
    check "the farewell is shown" e2e_wait_for "Thanks for using KYT! Good Luck!" 2
    check "quitting at once leaves the copied samples as they were" \
      same_files "$SOURCE_DIR/examples" "$WORK" "$samples"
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
check_docs "$prefix" "$prefix"
check_eq "the installed binary is the built one" "kytcfg $version" "$("$prefix/bin/kytcfg" --version)"

e2e_finish
