#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make install and make uninstall as a user runs them, each in a build
# folder of this test's own: uninstall takes away every file install put
# and kytcfg's own folders, and leaves anything else in the prefix. As root,
# also on a copy of the tree that belongs to another user: the build runs
# as them, and no file of root's is left in their tree.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"

for tool in make cmake git; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# install_and_uninstall TREE LABEL BUILD: make install into a private
# prefix, a file of someone else's put beside, then make uninstall.
install_and_uninstall() {
  local tree="$1" label="$2" build="$3" prefix="$E2E_DIR/prefix-$2"
  make -C "$tree" --no-print-directory install BUILD="$build" PREFIX="$prefix" JOBS=4 \
    >"$E2E_DIR/install-$label.log" 2>&1 || { echo "FAIL make install ($label):"; tail -20 "$E2E_DIR/install-$label.log"; return; }
  check_eq "$label: make install puts the binary, the page and the documents" "$(expected_files)" "$(files_under "$prefix")"
  mkdir -p "$E2E_DIR/empty"
  check "$label: started in an empty folder, it names the installed sample set" \
    grep -qxF "kytcfg: no script file is here; a sample set to copy is in $prefix/share/doc/kytcfg/examples" \
    <<<"$("$prefix/bin/kytcfg" -C "$E2E_DIR/empty" --list 2>&1)"
  mkdir -p "$prefix/bin" && echo other >"$prefix/bin/other-tool"
  make -C "$tree" --no-print-directory uninstall BUILD="$build" >"$E2E_DIR/uninstall-$label.log" 2>&1
  check "$label: make uninstall succeeds" test $? = 0
  check_eq "$label: make uninstall leaves only the file it did not put" "bin/other-tool" "$(files_under "$prefix")"
  check "$label: no folder of kytcfg's own is left" test ! -e "$prefix/share/doc/kytcfg"
  check "$label: the shared folders stay" test -d "$prefix/share/man/man1"
}

# The build folder must be writable by the tree's owner, who builds in it.
chown "$(stat -c %u:%g "$SOURCE_DIR")" "$E2E_DIR"
install_and_uninstall "$SOURCE_DIR" tree "$E2E_DIR/build-tree"

# Two installs from one build, then `make uninstall PREFIX=` for the first:
# its files go, the second's stay, and a prefix with nothing of kytcfg's
# under it stops with an error naming it.
make_quietly() { make -C "$SOURCE_DIR" --no-print-directory BUILD="$E2E_DIR/build-tree" JOBS=4 "$@" >>"$E2E_DIR/prefixes.log" 2>&1; }
first="$E2E_DIR/prefix-first" second="$E2E_DIR/prefix-second"
make_quietly install PREFIX="$first" && make_quietly install PREFIX="$second" &&
  make_quietly uninstall PREFIX="$first"
check "make uninstall PREFIX= of an earlier install succeeds" test $? = 0
check_eq "  and removes every file of that prefix" "" "$(files_under "$first")"
check_eq "  and leaves the later install whole" "$(expected_files)" "$(files_under "$second")"
make_quietly uninstall PREFIX="$E2E_DIR/prefix-never"
check "make uninstall PREFIX= where nothing is installed stops with an error" test $? -ne 0
check "  naming the prefix" grep -qF "kytcfg is not installed under $E2E_DIR/prefix-never" "$E2E_DIR/prefixes.log"
make_quietly uninstall
check_eq "make uninstall without PREFIX removes the last install" "" "$(files_under "$second")"

make -C "$SOURCE_DIR" --no-print-directory uninstall BUILD="$E2E_DIR/never-built" >"$E2E_DIR/no-manifest.log" 2>&1
check "make uninstall without an install stops with an error" test $? -ne 0
check "  and says there is no manifest" grep -q "No install manifest" "$E2E_DIR/no-manifest.log"

if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  copy="$E2E_DIR/users-tree"
  mkdir "$copy"
  (cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy" 2>/dev/null)
  chown -R nobody:nogroup "$copy" && chmod 755 "$E2E_DIR"
  install_and_uninstall "$copy" users-tree build
  check_eq "root's make install in a user's tree leaves no file of root's there" "" "$(find "$copy" -user root)"
  check "  and the build folder there is the user's" test "$(stat -c %U "$copy/build")" = nobody
else
  echo "skip the user's tree run as root (not root, or no user nobody)"
fi

e2e_finish
