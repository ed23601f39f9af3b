# SPDX-License-Identifier: MIT
# cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
#
# Removes every file the install put, as install_manifest.txt lists them,
# then each folder of kytcfg's own that is left empty: the documentation
# folder (CMAKE_INSTALL_DOCDIR of the build, share/doc/kytcfg) and those
# below it. Shared folders such as bin or share/man/man1 stay, even when
# empty. A file already gone is
# reported and skipped; a file that cannot be removed stops with an error.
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

file(STRINGS "${MANIFEST}" installed)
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
