#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package `make package` builds, as Debian's tools judge it: lintian
# -E --pedantic reports no error and no warning, and hardening-check finds
# the stack protector, fortified calls, PIE, full RELRO, bind now and
# control-flow protection in its binary (this build's own binary:
# binary_hardening_test.sh). Its Depends come from dpkg-shlibdeps and name
# the shared C++ run time, as the fallback list does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"

for tool in lintian hardening-check dpkg-shlibdeps dpkg-buildflags make cpack; do
  command -v "$tool" >/dev/null \
    || { echo "SKIP: $tool is not installed (make deps installs lintian, devscripts and dpkg-dev)"; exit 77; }
done

build_package
check_depends "$PACKAGE_BUILD_DIR" "$PACKAGE_DEB"

lintian -E --pedantic "$PACKAGE_DEB" >"$E2E_DIR/lintian.log" 2>&1
rc=$?
check_eq "lintian -E --pedantic exits 0" "0" "$rc"
check_eq "lintian -E --pedantic reports no error or warning" "" \
  "$(grep -E '^[EW]: ' "$E2E_DIR/lintian.log")"
lintian --show-overrides "$PACKAGE_DEB" >"$E2E_DIR/lintian-overrides.log" 2>&1
check "lintian uses every override the package ships (none unused)" \
  bash -c "! grep -q 'unused-override' '$E2E_DIR/lintian-overrides.log'"

# Control-flow protection included; no line may say "no" (stack clash
# protection can only be "unknown" in a program this small).
hardening() {  # hardening BINARY: the output shown when it fails
  hardening-check "$@" >"$E2E_DIR/hardening.log" 2>&1 && ! grep -q ': no' "$E2E_DIR/hardening.log" ||
    { cat "$E2E_DIR/hardening.log"; return 1; }
}
root="$E2E_DIR/root"
dpkg -x "$PACKAGE_DEB" "$root"
check "hardening-check passes the packaged binary" hardening "$root/usr/bin/kytcfg"
# This build's own binary: binary_hardening_test.sh.

e2e_finish
