# SPDX-License-Identifier: MIT
# The hardening a distribution builds with, for every target, where the
# compiler and linker have it: stack protector, stack clash protection,
# fortified libc calls, a position-independent executable, and relocations
# made read-only and bound at start-up (full RELRO, bind now).
#
# Off with -DKYTCFG_HARDENING=OFF, as `make package` does: it passes the
# flags of dpkg-buildflags instead, so that none is given twice.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(KYTCFG_HARDENING "Build with stack protector, _FORTIFY_SOURCE, PIE and full RELRO" ON)
if(NOT KYTCFG_HARDENING)
  return()
endif()

foreach(flag -fstack-protector-strong -fstack-clash-protection)
  string(MAKE_C_IDENTIFIER "KYTCFG_HAS${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    add_compile_options(${flag})
  endif()
endforeach()

# _FORTIFY_SOURCE needs optimisation (a warning, so an error with -Werror,
# at -O0) and hides calls from AddressSanitizer's checks; it is left out of
# Debug and sanitizer builds, and of flags that define it already.
string(TOUPPER "${CMAKE_BUILD_TYPE}" kytcfg_config)
set(kytcfg_all_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kytcfg_config}}")
if(NOT kytcfg_all_flags MATCHES "_FORTIFY_SOURCE|-fsanitize" AND NOT KYTCFG_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

foreach(flag -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "KYTCFG_HAS${flag}" have)
  check_linker_flag(CXX ${flag} ${have})
  if(${have})
    add_link_options(${flag})
  endif()
endforeach()
