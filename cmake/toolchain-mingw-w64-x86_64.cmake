# SPDX-License-Identifier: MIT
# Cross-builds the Windows (x86_64) form with Debian's MinGW-w64 toolchain.
# The -posix compilers carry std::thread and std::mutex, which the tests and
# GoogleTest need. Programs and DLLs take the C and C++ runtimes in
# statically, so that nothing beyond the system DLLs and our own has to be
# found at run time (under Wine as on Windows). The tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZULDT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZULDT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZULDT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZULDT_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${ZULDT_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${ZULDT_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZULDT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(ZULDT_WINE NAMES wine wine64)
if(ZULDT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZULDT_WINE})
endif()
