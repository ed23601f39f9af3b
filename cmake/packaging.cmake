# SPDX-License-Identifier: MIT
# Installation and the Debian package.
#
#   cmake --install build [--prefix DIR]   bin/kytcfg, share/man/man1/kytcfg.1.gz,
#                                          share/doc/kytcfg/{copyright, changelog.gz,
#                                          README.md, docs/*, examples/*, help/*}
#   cmake --build build --target package   build/kytcfg_<version>_<arch>.deb
#   cmake -P cmake/uninstall.cmake         removes what install_manifest.txt lists
#
# The version has one source, project() in the top-level CMakeLists.txt: the
# program gets it from the generated kytcfg_version.h, the manual page and the
# package from here.
include(GNUInstallDirs)

set(KYTCFG_MAN_TEMPLATE ${CMAKE_SOURCE_DIR}/man/kytcfg.1)
set(KYTCFG_DOC_OUT ${CMAKE_BINARY_DIR}/doc)

# A copy of the manual page in the build tree, for reading and checking
# before anything is installed: `man build/man/kytcfg.1`.
set(KYTCFG_EXAMPLES_DIR ${CMAKE_INSTALL_FULL_DOCDIR}/examples)
configure_file(${KYTCFG_MAN_TEMPLATE} ${CMAKE_BINARY_DIR}/man/kytcfg.1 @ONLY)

# (The program is a target only once the terminal presenter is in the tree.)
if(TARGET kytcfg)
  install(TARGETS kytcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The page names the folder of the samples, which is known only when
# installing (`--prefix` and the package choose it then), so the installed
# copy is filled in and compressed at install time. That happens in a
# private temporary folder, never in the build folder: `sudo make install`
# must leave no file of root's there.
find_program(KYTCFG_GZIP gzip REQUIRED)
install(CODE "
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(KYTCFG_EXAMPLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/examples\")
  string(RANDOM LENGTH 12 kytcfg_tag)
  set(kytcfg_tmp \"\$ENV{TMPDIR}\")
  if(NOT kytcfg_tmp)
    set(kytcfg_tmp /tmp)
  endif()
  set(kytcfg_tmp \"\${kytcfg_tmp}/kytcfg-man-\${kytcfg_tag}\")
  configure_file([[${KYTCFG_MAN_TEMPLATE}]] \"\${kytcfg_tmp}/kytcfg.1\" @ONLY)
  execute_process(COMMAND [[${KYTCFG_GZIP}]] -9n \"\${kytcfg_tmp}/kytcfg.1\" RESULT_VARIABLE kytcfg_rc)
  if(NOT kytcfg_rc EQUAL 0)
    message(FATAL_ERROR \"gzip of the manual page failed: \${kytcfg_rc}\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
       TYPE FILE FILES \"\${kytcfg_tmp}/kytcfg.1.gz\")
  file(REMOVE_RECURSE \"\${kytcfg_tmp}\")
")

# The copyright in the machine-readable format, its licence text taken
# from LICENSE: each line indented by one space, an empty one written " .".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE kytcfg_license_lines)
list(FIND kytcfg_license_lines "Permission is hereby granted, free of charge, to any person obtaining a copy"
     kytcfg_grant)
if(kytcfg_grant LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT permission notice")
endif()
list(SUBLIST kytcfg_license_lines ${kytcfg_grant} -1 kytcfg_license_lines)
set(KYTCFG_LICENSE_TEXT "")
foreach(line IN LISTS kytcfg_license_lines)
  if(line STREQUAL "")
    string(APPEND KYTCFG_LICENSE_TEXT " .\n")
  else()
    string(APPEND KYTCFG_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/copyright.in ${KYTCFG_DOC_OUT}/copyright @ONLY)

# changelog.gz from CHANGELOG, compressed as Debian wants it: the most
# (-9) and without a name or time stamp (-n), so every build is the same.
execute_process(COMMAND ${KYTCFG_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/CHANGELOG
                OUTPUT_FILE ${KYTCFG_DOC_OUT}/changelog.gz RESULT_VARIABLE kytcfg_rc)
if(NOT kytcfg_rc EQUAL 0)
  message(FATAL_ERROR "gzip of CHANGELOG failed: ${kytcfg_rc}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG ${CMAKE_SOURCE_DIR}/cmake/copyright.in)

install(FILES ${KYTCFG_DOC_OUT}/copyright ${KYTCFG_DOC_OUT}/changelog.gz ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages and pictures the README links, so that its links hold there too.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        PATTERN ".*" EXCLUDE)
# Every sample file, so that a new user can try the program on a copy, and
# the source of the help texts that KYT.HLP is built from.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN ".*" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/help
        PATTERN ".*" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kytcfg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of the Kytheran script's files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "kytcfg is a full-screen, keyboard-driven editor of the five text files of\n"
    "the Kytheran script (KYT), an automated player of a text-based dungeon\n"
    "game: KYT.CFG, KYT.SPL, KYT.PVP, the movement file and RELOG.KYT. It shows\n"
    "a help line for every field from KYT.HLP and a troubleshooting table, and\n"
    "draws an 80 x 25 colour text screen in any terminal at least that big.\n"
    "A sample set of the files is in /usr/share/doc/kytcfg/examples.")

# The project has no mail address or home page yet, and a made-up one would
# send mail and readers nowhere: Homepage is left out, and Maintainer (a
# field dpkg requires) names the developers alone. A packager sets their
# own: -DKYTCFG_PACKAGE_MAINTAINER="Name <address>".
set(KYTCFG_PACKAGE_MAINTAINER "kytcfg developers" CACHE STRING "The Maintainer field of the package")
set(CPACK_PACKAGE_CONTACT ${KYTCFG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KYTCFG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Without an address lintian reads the changelog's sign-off, and the
# Maintainer field unless a packager gives one, as malformed; the package
# says why in lintian's own overrides file.
if(KYTCFG_PACKAGE_MAINTAINER MATCHES "<[^>@]+@[^>]+>")
  set(KYTCFG_MAINTAINER_NOTE ".")
  set(KYTCFG_MAINTAINER_OVERRIDE "")
else()
  set(KYTCFG_MAINTAINER_NOTE ",\n# and the Maintainer field names them alone.")
  set(KYTCFG_MAINTAINER_OVERRIDE "kytcfg: malformed-contact Maintainer *")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/lintian-overrides.in ${KYTCFG_DOC_OUT}/lintian-overrides @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_overrides.cmake)
set(CPACK_KYTCFG_OVERRIDES ${KYTCFG_DOC_OUT}/lintian-overrides)

# dpkg-shlibdeps (from dpkg-dev) reads the libraries the binary links; without
# it, name them: the C run time unless it is linked in, and the C++ run time
# unless it is linked in.
# (The program reads the terminfo database itself: ncurses-base, essential.) The list stays in CPackConfig.cmake either way, so
# that the package test can hold it to what dpkg-shlibdeps finds.
if(kytcfg_static_pie)
  # Linked whole, the C library too: it needs no library at all.
  set(CPACK_KYTCFG_FALLBACK_DEPENDS "")
elseif(KYTCFG_STATIC_RUNTIME)
  set(CPACK_KYTCFG_FALLBACK_DEPENDS "libc6")
else()
  set(CPACK_KYTCFG_FALLBACK_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
find_program(KYTCFG_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KYTCFG_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_KYTCFG_FALLBACK_DEPENDS})
endif()

# `make package_source` packs the sources without build folders.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/scratch[^/]*/")

include(CPack)

# Shell completion, each file where its shell looks (bash-completion loads
# completions/NAME on first use; zsh and fish read their vendor folders).
# A component of its own, so that a test can install these alone.
install(FILES ${CMAKE_SOURCE_DIR}/completion/kytcfg.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kytcfg
        COMPONENT completion)
install(FILES ${CMAKE_SOURCE_DIR}/completion/_kytcfg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT completion)
install(FILES ${CMAKE_SOURCE_DIR}/completion/kytcfg.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT completion)
