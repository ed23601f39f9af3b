# SPDX-License-Identifier: MIT
# Helpers of the package tests: the files a package or an install holds,
# and the checks of a compressed file, a control field and a Depends list.
# Source it after lib.sh.

# The files below a root (a package's or an install prefix's), one a line.
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

samples=$(cd "$SOURCE_DIR/examples" && find . -type f ! -name '.*' | sed 's|^\./||' | sort)
help_texts=$(cd "$SOURCE_DIR/help" && find . -type f ! -name '.*' | sed 's|^\./||' | sort)
doc_pages=$(cd "$SOURCE_DIR/docs" && find . -type f ! -name '.*' | sed 's|^\./||' | sort)

# expected_files: every file an install puts below its prefix.
expected_files() {
  { echo "bin/kytcfg"; echo "share/man/man1/kytcfg.1.gz"
    printf 'share/%s\n' bash-completion/completions/kytcfg zsh/vendor-completions/_kytcfg \
      fish/vendor_completions.d/kytcfg.fish
    printf 'share/doc/kytcfg/%s\n' copyright changelog.gz README.md
    sed "s|^|share/doc/kytcfg/examples/|" <<<"$samples"
    sed "s|^|share/doc/kytcfg/help/|" <<<"$help_texts"
    sed "s|^|share/doc/kytcfg/docs/|" <<<"$doc_pages"; } | sort
}

# same_files FROM TO LIST: each file of LIST is in TO byte for byte as in FROM.
same_files() {
  local f
  while read -r f; do cmp -s "$1/$f" "$2/$f" || { echo "differs: $f"; return 1; }; done <<<"$3"
}

# made_by_gzip_9n FILE: a gzip file as `gzip -9n` writes it: no name and
# no time stamp in the header (flags and mtime 0), "max compression" (XFL 2).
made_by_gzip_9n() {
  gzip -t "$1" 2>/dev/null || return 1
  [ "$(od -An -tx1 -j3 -N6 "$1" | tr -d ' ')" = "000000000002" ]
}

# depends_names "a (>= 1), b": the package names alone, sorted, one a line.
depends_names() { tr ',' '\n' <<<"$1" | sed 's/(.*//; s/[[:space:]]//g' | grep -v '^$' | sort; }

# fallback_depends BUILD_DIR: the Depends list the package names itself
# when dpkg-shlibdeps is missing.
fallback_depends() { sed -n 's/^set(CPACK_KYTCFG_FALLBACK_DEPENDS "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }

# cache_value BUILD_DIR NAME: a variable of the build folder's cache.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

# check_depends BUILD_DIR DEB: Depends is what dpkg-shlibdeps found, the C++
# run time named exactly when it is not linked in, nothing at all for a
# static PIE, and the fallback list names the same packages.
check_depends() {
  local depends static
  depends=$(dpkg-deb -f "$2" Depends)
  static=$(cache_value "$1" KYTCFG_STATIC_RUNTIME)
  # The program reads the terminfo database itself; the database comes
  # with ncurses-base, which is essential and so never named.
  check "Depends names no curses or terminfo library, which the program does not link ($depends)" \
    bash -c "! grep -qE 'libncurses|libtinfo' <<<'$depends'"
  if ! readelf -lW "$1/kytcfg" | grep -q INTERP; then
    # A static PIE (the plain build's) links no shared library.
    check_eq "linked statically: Depends is empty" "" "$depends"
    static="ON, the C library too"
  else
    check "Depends carries versions from dpkg-shlibdeps ($depends)" grep -q 'libc6 (>= ' <<<"$depends"
  fi
  if [ "$static" != OFF ]; then
    check "the C++ run time linked in: Depends has no libstdc++6 ($depends)" \
      bash -c "! grep -q libstdc <<<'$depends'"
  else
    check "the shared C++ run time: Depends names libstdc++6 ($depends)" grep -q 'libstdc++6' <<<"$depends"
  fi
  check_eq "the fallback Depends names what dpkg-shlibdeps found (static run time $static)" \
    "$(depends_names "$depends")" "$(depends_names "$(fallback_depends "$1")")"
}

# build_package: `make package` as a user runs it, into a build folder of
# this test's own ($E2E_DIR/package-build); sets PACKAGE_DEB. The folder is
# the tree's owner's, as make builds as them when root runs it.
build_package() {
  local dir="$E2E_DIR/package-build"
  mkdir -p "$dir"
  chown "$(stat -c %u:%g "$SOURCE_DIR")" "$E2E_DIR" "$dir"
  make -C "$SOURCE_DIR" --no-print-directory package PACKAGE_BUILD="$dir" JOBS=4 \
    >"$E2E_DIR/make-package.log" 2>&1 || { echo "FAIL make package:"; tail -30 "$E2E_DIR/make-package.log"; exit 1; }
  PACKAGE_BUILD_DIR=$dir
  PACKAGE_DEB=$(ls "$dir"/kytcfg_*.deb 2>/dev/null | head -1)
  [ -f "$PACKAGE_DEB" ] || { echo "FAIL make package made no .deb"; tail -30 "$E2E_DIR/make-package.log"; exit 1; }
}
