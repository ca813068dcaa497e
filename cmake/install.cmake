# Install rules: the two libraries and their headers, a CMake package
# (find_package(zuldt) gives zuldt::zuldt and zuldt::zulcore) and pkg-config
# files.
include(CMakePackageConfigHelpers)

set(ZULDT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zuldt)

set(ZULDT_INSTALLED_TARGETS zuldt zulcore)
set(ZULDT_PC_FILES zuldt zulcore)
if(ZULDT_BUILD_RECORDS)
  list(APPEND ZULDT_INSTALLED_TARGETS zuldt_records)
  list(APPEND ZULDT_PC_FILES zuldt_records)
endif()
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

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zuldtConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zuldtConfig.cmake
  INSTALL_DESTINATION ${ZULDT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zuldtConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zuldtConfig.cmake ${PROJECT_BINARY_DIR}/zuldtConfigVersion.cmake
  DESTINATION ${ZULDT_CMAKE_DIR}
  COMPONENT development)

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
