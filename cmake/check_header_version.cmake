# SPDX-License-Identifier: MIT
# cmake -DHEADER=<zuldt.h> -DVERSION=<x.y.z> -P check_header_version.cmake
# The configure's version check, run alone (the tests run it).
include(${CMAKE_CURRENT_LIST_DIR}/version_check.cmake)
zuldt_check_header_version(${HEADER} ${VERSION})
