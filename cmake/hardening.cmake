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

# Control-flow protection (x86's CET: indirect branch tracking and the
# shadow stack), in every build and the package's too: Debian 12's
# dpkg-buildflags does not give it yet, its later releases do (and then it
# is not given twice). The program and GCC's run time are compiled with it;
# the C library's start files of Debian 12 carry no CET note, which would
# drop the binary's, so the linker is told to mark it.
option(KYTCFG_CF_PROTECTION "Build with control-flow protection (-fcf-protection)" ON)
if(KYTCFG_CF_PROTECTION)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fcf-protection")
    check_cxx_compiler_flag(-fcf-protection KYTCFG_HAS_CF_PROTECTION)
    if(KYTCFG_HAS_CF_PROTECTION)
      add_compile_options(-fcf-protection)
    endif()
  endif()
  if(KYTCFG_HAS_CF_PROTECTION OR CMAKE_CXX_FLAGS MATCHES "-fcf-protection")
    check_linker_flag(CXX "-Wl,-z,ibt,-z,shstk" KYTCFG_HAS_CET_MARKS)
    if(KYTCFG_HAS_CET_MARKS)
      add_link_options(-Wl,-z,ibt,-z,shstk)
    endif()
  endif()
endif()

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
