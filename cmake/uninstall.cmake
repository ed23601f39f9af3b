# SPDX-License-Identifier: MIT
# cmake -DMANIFEST=build/install_manifest.txt [-DPREFIX=DIR] -P cmake/uninstall.cmake
#
# Removes every file the install put, as install_manifest.txt lists them,
# then each folder of kytcfg's own that is left empty: the documentation
# folder (CMAKE_INSTALL_DOCDIR of the build, share/doc/kytcfg) and those
# below it. Shared folders such as bin or share/man/man1 stay, even when
# empty. A file already gone is
# reported and skipped; a file that cannot be removed stops with an error.
#
# The manifest is that of the last install from the build folder. With
# PREFIX (DESTDIR already put in front of it), the same files are removed
# from under PREFIX instead, wherever the last install went: an install
# from this build puts the same files below any prefix.
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at '${MANIFEST}': nothing was installed from this build "
                      "folder (make install BUILD=... names another one)")
endif()

get_filename_component(build "${MANIFEST}" DIRECTORY)
file(STRINGS "${build}/CMakeCache.txt" docdir REGEX "^CMAKE_INSTALL_DOCDIR:[A-Z]+=")
string(REGEX REPLACE "^[^=]*=" "" docdir "${docdir}")
if(NOT docdir)
  set(docdir share/doc/kytcfg)
endif()
string(REGEX REPLACE "/+$" "" docdir "${docdir}")

# bindir_of BUILD: CMAKE_INSTALL_BINDIR of the build's cache, bin by default.
function(bindir_of build out)
  file(STRINGS "${build}/CMakeCache.txt" bindir REGEX "^CMAKE_INSTALL_BINDIR:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" bindir "${bindir}")
  if(NOT bindir)
    set(bindir bin)
  endif()
  string(REGEX REPLACE "/+$" "" bindir "${bindir}")
  set(${out} "${bindir}" PARENT_SCOPE)
endfunction()

file(STRINGS "${MANIFEST}" installed)
if(DEFINED PREFIX AND NOT PREFIX STREQUAL "")
  # The last install's prefix is the folder its program went in, less the
  # binary folder; every file of the manifest lies below it.
  bindir_of("${build}" bindir)
  list(FILTER installed EXCLUDE REGEX "^$")
  set(program "")
  foreach(file IN LISTS installed)
    if(file MATCHES "/${bindir}/kytcfg$")
      string(REGEX REPLACE "/${bindir}/kytcfg$" "" program "${file}")
    endif()
  endforeach()
  if(program STREQUAL "" OR IS_ABSOLUTE "${bindir}")
    message(FATAL_ERROR "The manifest ${MANIFEST} shows no prefix: run make uninstall without PREFIX")
  endif()
  string(REGEX REPLACE "/+$" "" prefix "${PREFIX}")
  string(LENGTH "${program}" length)
  set(mapped "")
  set(found 0)
  foreach(file IN LISTS installed)
    string(FIND "${file}" "${program}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "${file} of the manifest lies outside ${program}: run make uninstall without PREFIX")
    endif()
    string(SUBSTRING "${file}" ${length} -1 below)
    list(APPEND mapped "${prefix}${below}")
    if(IS_SYMLINK "${prefix}${below}" OR EXISTS "${prefix}${below}")
      set(found 1)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "kytcfg is not installed under ${prefix}: none of its files is there")
  endif()
  set(installed "${mapped}")
endif()
set(own_folders "")
foreach(file IN LISTS installed)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file} (does it need root? sudo make uninstall)")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The folders between the file and the documentation folder, that one
  # included, when the file lies in it.
  get_filename_component(folder "${file}" DIRECTORY)
  string(FIND "${folder}/" "/${docdir}/" at REVERSE)
  if(NOT at EQUAL -1)
    string(LENGTH "/${docdir}" length)
    math(EXPR end "${at} + ${length}")
    string(SUBSTRING "${folder}" 0 ${end} top)
    while(NOT folder STREQUAL top)
      list(APPEND own_folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    list(APPEND own_folders "${top}")
  endif()
endforeach()

# Deepest first, so that a parent is empty once its children are gone.
list(REMOVE_DUPLICATES own_folders)
list(SORT own_folders ORDER DESCENDING)
foreach(folder IN LISTS own_folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing folder ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
