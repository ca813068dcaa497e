# SPDX-License-Identifier: MIT
# Install rules: the libraries and their headers, a CMake package
# (find_package(zuldt) gives zuldt::zuldt, zuldt::zulcore and, with the
# record layer, zuldt::records) and pkg-config files, for the shared form or
# the static one, whichever was built.
include(CMakePackageConfigHelpers)

set(ZULDT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zuldt)

set(ZULDT_INSTALLED_TARGETS zuldt zulcore)
set(ZULDT_PC_FILES zuldt zulcore)
if(ZULDT_BUILD_RECORDS)
  list(APPEND ZULDT_INSTALLED_TARGETS zuldt_records)
  list(APPEND ZULDT_PC_FILES zuldt_records)
endif()
# A Release or MinSizeRel build installs its libraries and programs
# stripped: callers need the dynamic symbols, not the symbol table. Other
# builds keep what they were built with (`cmake --install --strip` strips
# them as well). The rule comes first in the install script and holds for
# every rule after it, those of the subfolders included.
install(CODE [[
if(CMAKE_INSTALL_CONFIG_NAME MATCHES "^(Release|MinSizeRel)$")
  set(CMAKE_INSTALL_DO_STRIP TRUE)
endif()
]] ALL_COMPONENTS)

install(TARGETS ${ZULDT_INSTALLED_TARGETS}
  EXPORT zuldtTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT zuldtTargets
  NAMESPACE zuldt::
  FILE zuldtTargets.cmake
  DESTINATION ${ZULDT_CMAKE_DIR}
  COMPONENT development)

# The record layer's decompressors, which its static archive leaves to the
# program as the threads library: for the package's configuration and the
# pkg-config file (zlib has one of its own, libbz2 none).
set(ZULDT_PC_RECORDS_REQUIRES "")
set(ZULDT_PC_RECORDS_LIBS "")
set(ZULDT_RECORDS_COMPRESSION OFF)
if(ZULDT_BUILD_RECORDS AND ZULDT_COMPRESSED_INPUT)
  set(ZULDT_PC_RECORDS_REQUIRES ", zlib")
  set(ZULDT_PC_RECORDS_LIBS " -lbz2")
  set(ZULDT_RECORDS_COMPRESSION ON)
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zuldtConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zuldtConfig.cmake
  INSTALL_DESTINATION ${ZULDT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zuldtConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zuldtConfig.cmake ${PROJECT_BINARY_DIR}/zuldtConfigVersion.cmake
  DESTINATION ${ZULDT_CMAKE_DIR}
  COMPONENT development)

# What a static archive leaves to the program that links it, for the
# Libs.private of the pkg-config files: the C++ runtime and the threads
# library. The shared libraries carry these themselves; pkg-config adds them
# with --static only.
list(TRANSFORM ZULDT_CXX_RUNTIME_LIBRARIES PREPEND -l OUTPUT_VARIABLE ZULDT_PC_CXX_RUNTIME)
list(JOIN ZULDT_PC_CXX_RUNTIME " " ZULDT_PC_CXX_RUNTIME)
set(ZULDT_PC_THREADS "${CMAKE_THREAD_LIBS_INIT}")

# The prefix is found from the .pc file's own place, so that a copy installed
# with `cmake --install --prefix` elsewhere is described correctly too.
file(RELATIVE_PATH ZULDT_PC_PREFIX_FROM_PCFILEDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" ZULDT_PC_PREFIX_FROM_PCFILEDIR "${ZULDT_PC_PREFIX_FROM_PCFILEDIR}")
foreach(pc ${ZULDT_PC_FILES})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
endforeach()
