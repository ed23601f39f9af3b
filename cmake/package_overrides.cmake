# SPDX-License-Identifier: MIT
# Run by cpack once the files are staged: puts lintian's overrides for this
# package where lintian reads them. Only the package holds them; `make
# install` has no use for them.
set(kytcfg_dir ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/lintian/overrides)
file(MAKE_DIRECTORY ${kytcfg_dir})
file(COPY_FILE ${CPACK_KYTCFG_OVERRIDES} ${kytcfg_dir}/kytcfg)
