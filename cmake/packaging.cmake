# Installation and the Debian package.
#
#   cmake --install build [--prefix DIR]   bin/kytcfg, share/man/man1/kytcfg.1,
#                                          share/kytcfg/examples/*
#   cmake --build build --target package   build/kytcfg_<version>_<arch>.deb
#
# The version has one source, project() in the top-level CMakeLists.txt: the
# program gets it from the generated kytcfg_version.h, the manual page and the
# package from here.
include(GNUInstallDirs)

set(KYTCFG_MAN_TEMPLATE ${CMAKE_SOURCE_DIR}/man/kytcfg.1)

# A copy of the manual page in the build tree, for reading and checking
# before anything is installed: `man build/man/kytcfg.1`.
set(KYTCFG_EXAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/kytcfg/examples)
configure_file(${KYTCFG_MAN_TEMPLATE} ${CMAKE_BINARY_DIR}/man/kytcfg.1 @ONLY)

# (The program is a target only once the terminal presenter is in the tree.)
if(TARGET kytcfg)
  install(TARGETS kytcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The page names the folder of the samples, which is known only when
# installing (`--prefix` and the package choose it then), so the installed
# copy is filled in at install time.
install(CODE "
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(KYTCFG_EXAMPLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kytcfg/examples\")
  configure_file([[${KYTCFG_MAN_TEMPLATE}]] [[${CMAKE_BINARY_DIR}/man/install/kytcfg.1]] @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/man/install/kytcfg.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every sample file, so that a new user can try the program on a copy.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kytcfg/examples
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
    "A sample set of the files is in /usr/share/kytcfg/examples.")
set(CPACK_PACKAGE_CONTACT "kytcfg maintainers <maintainers@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# dpkg-shlibdeps (from dpkg-dev) reads the libraries the binary links; without
# it, name them: the curses runtime and the C and C++ run time.
find_program(KYTCFG_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KYTCFG_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6, libtinfo6, libc6, libstdc++6, libgcc-s1")
endif()

# `make package_source` packs the sources without build folders.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/scratch[^/]*/")

include(CPack)
