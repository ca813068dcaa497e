# SPDX-License-Identifier: MIT
# The consumer tests: programs outside zuldt's build that use it as users
# do, each a small CMake project configured, built and run by one test. Not
# in a cross build, where the host cannot run what the consumers build.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

if(BUILD_SHARED_LIBS)
  set(zuldt_consumer_form shared)
else()
  set(zuldt_consumer_form static)
endif()

if(ZULDT_INSTALL)
  add_test(NAME install.consumer_links_installed_copy
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_consumer_test.sh
            ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}
            ${PROJECT_BINARY_DIR}/consumer-work/installed ${CMAKE_C_COMPILER}
            ${CMAKE_GENERATOR} ${zuldt_consumer_form} ${CMAKE_NM} ${CMAKE_OBJDUMP}
            ${CMAKE_CXX_COMPILER})
endif()

# zuldt inside another project: add_subdirectory with that project's default
# (static archives) and the record layer, FetchContent with shared
# libraries and the field library alone. Each builds zuldt again, from this
# source tree, with the compilers of this build.
add_test(NAME subproject.add_subdirectory
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_subproject_test.sh subdirectory
          ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/consumer-work/subdirectory
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${CMAKE_GENERATOR})
add_test(NAME subproject.fetchcontent
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_subproject_test.sh fetchcontent
          ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/consumer-work/fetchcontent
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${CMAKE_GENERATOR}
          -DBUILD_SHARED_LIBS=ON -DZULDT_BUILD_RECORDS=OFF)
# Two builds of the library each: they take two cores apiece.
set_tests_properties(subproject.add_subdirectory subproject.fetchcontent PROPERTIES
  PROCESSORS 2 ENVIRONMENT "ZULDT_CONSUMER_JOBS=2")

# The configure refuses a header whose version differs from the project's.
add_test(NAME version.configure_refuses_other_header_version
  COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/zuldt.h
          -DVERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.99
          -P ${PROJECT_SOURCE_DIR}/cmake/check_header_version.cmake)
set_tests_properties(version.configure_refuses_other_header_version PROPERTIES
  PASS_REGULAR_EXPRESSION "states version ${PROJECT_VERSION}")
add_test(NAME version.header_states_project_version
  COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/zuldt.h
          -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/check_header_version.cmake)

# The sanitizer builds leave these out: they build and run programs without
# the sanitizers.
set_property(TEST subproject.add_subdirectory subproject.fetchcontent APPEND PROPERTY LABELS consumer)
if(ZULDT_INSTALL)
  set_property(TEST install.consumer_links_installed_copy APPEND PROPERTY LABELS consumer)
endif()
