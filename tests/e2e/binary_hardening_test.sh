#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# This build's binary carries the protections a distribution builds with.
# A dynamic one is judged by hardening-check, as the package's is. A static
# PIE (the plain build's link) hides them from that tool: it finds no PIE
# marker it knows and no imported __stack_chk_fail, since the C library is
# inside. So it is judged here from its own headers and from the objects
# it was linked from: a position-independent executable with no loader,
# full RELRO, bind now, no executable stack, the x86 CET marks, the stack
# protector in every object file and library of ours it links, and
# fortified calls among them.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"

# _FORTIFY_SOURCE needs optimisation: a Debug build goes without it.
fortified=yes
[ "$(cache_value "$BUILD_DIR" CMAKE_BUILD_TYPE)" = Debug ] && fortified=no

# Linked statically: no program interpreter (the loader) asked for.
statically_linked() { ! readelf -lW "$KYTCFG" | grep -q 'INTERP'; }

if ! statically_linked; then
  command -v hardening-check >/dev/null \
    || { echo "SKIP: a dynamic binary, and hardening-check is not installed (make deps installs devscripts)"; exit 77; }
  nofortify=""
  [ "$fortified" = no ] && nofortify="--nofortify"
  hardening-check $nofortify "$KYTCFG" >"$E2E_DIR/hardening.log" 2>&1
  rc=$?
  check_eq "hardening-check passes this build's binary $nofortify" 0 "$rc"
  check_eq "hardening-check: no line says no" "" "$(grep ': no' "$E2E_DIR/hardening.log")"
  e2e_finish
fi

# The object files and libraries of this build on kytcfg's link line.
linked_files() {
  tr ' ' '\n' <"$BUILD_DIR/CMakeFiles/kytcfg.dir/link.txt" | grep -E '\.(o|a)$' \
    | sed "s|^\([^/]\)|$BUILD_DIR/\1|"
}
# unprotected FILE...: those of the files with no function that checks
# its stack canary (none calls __stack_chk_fail).
unprotected() {
  local file
  for file in "$@"; do nm -u "$file" 2>/dev/null | grep -q ' U __stack_chk_fail$' || echo "$file"; done
}
# fortified_calls FILE...: the fortified C library calls the files make.
fortified_calls() { nm -u "$@" 2>/dev/null | grep -oE ' U __[a-z0-9_]+_chk$' | sort -u | tr -d ' U'; }

mapfile -t files < <(linked_files)
check "kytcfg's link line names our objects and libraries" test "${#files[@]}" -ge 2
check "a position-independent executable (ELF type DYN, PIE flag)" \
  bash -c "readelf -hWd '$KYTCFG' | grep -q 'Type: *DYN' && readelf -dW '$KYTCFG' | grep -q 'FLAGS_1.*PIE'"
check "full RELRO: a GNU_RELRO segment" bash -c "readelf -lW '$KYTCFG' | grep -q GNU_RELRO"
check "bind now: BIND_NOW or NOW in the dynamic section" \
  bash -c "readelf -dW '$KYTCFG' | grep -qE 'FLAGS\).*BIND_NOW|FLAGS_1.*NOW'"
check_eq "no executable stack: GNU_STACK is RW" "RW" \
  "$(readelf -lW "$KYTCFG" | awk '$1 == "GNU_STACK" { print $7 }')"
check "control-flow protection: the IBT and SHSTK marks" \
  bash -c "readelf -nW '$KYTCFG' | grep -qE 'x86 feature: IBT, SHSTK'"
check_eq "the stack protector in every linked object and library of ours" "" \
  "$(unprotected "${files[@]}")"
if [ "$fortified" = yes ]; then
  check "fortified calls in our objects (_FORTIFY_SOURCE)" test -n "$(fortified_calls "${files[@]}")"
fi

e2e_finish
