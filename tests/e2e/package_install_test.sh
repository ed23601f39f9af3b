#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package `make package` builds, installed for real: dpkg -i, then the
# program, its manual page, and dpkg --purge, after which not one of its
# files or folders is left. It changes the machine, so it runs only as root
# under CI (CI=true), and never where kytcfg is installed already.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/package_lib.sh"

[ "$(id -u)" = 0 ] && [ -n "${CI:-}" ] || { echo "SKIP: installs a package: only as root with CI set"; exit 77; }
dpkg-query -W -f='${Status}' kytcfg 2>/dev/null | grep -q 'installed' \
  && { echo "SKIP: kytcfg is installed on this machine already; not touching it"; exit 77; }
for tool in make cpack man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (make deps)"; exit 77; }
done

build_package
paths=$(dpkg-deb -c "$PACKAGE_DEB" | awk '{print substr($6, 2)}' | sed 's|/$||' | grep -v '^$')
version=$(dpkg-deb -f "$PACKAGE_DEB" Version)

dpkg -i "$PACKAGE_DEB" >"$E2E_DIR/dpkg-i.log" 2>&1
check "dpkg -i installs the package" grep -q '^install ok installed' <(dpkg-query -W -f='${Status}\n' kytcfg)
check_eq "the installed kytcfg --version" "kytcfg $version" "$(/usr/bin/kytcfg --version 2>&1)"
man_out=$(MANPAGER=cat MANWIDTH=80 man kytcfg 2>&1)
check "man kytcfg shows the page" grep -q 'KYTCFG' <<<"$man_out"
check "man kytcfg names the installed samples" grep -q '/usr/share/doc/kytcfg/examples' <<<"$man_out"
check "every file of the package is on the disk" \
  bash -c "while read -r p; do [ -e \"\$p\" ] || { echo \"missing \$p\"; exit 1; }; done <<<'$paths'"

dpkg --purge kytcfg >"$E2E_DIR/dpkg-purge.log" 2>&1
check "dpkg --purge removes the package, configuration and all" \
  bash -c "! dpkg-query -W kytcfg >/dev/null 2>&1"
# What is left of the package's paths: only the shared folders it does not own.
left=$(while read -r p; do [ -e "$p" ] && ! dpkg-query -S "$p" >/dev/null 2>&1 && echo "$p"; done <<<"$paths")
check_eq "nothing of the package is left on the disk" "" "$left"
check "no kytcfg folder is left" bash -c "! ls -d /usr/share/doc/kytcfg /usr/share/lintian/overrides/kytcfg /usr/bin/kytcfg 2>/dev/null"

e2e_finish
