# SPDX-License-Identifier: MIT
# zuldt_check_header_version(<header> <version>)
# Stops the configure when the version macros of the public header differ
# from <version> (the project's), naming both, so that a release cannot be
# built with a header that states another one.
function(zuldt_check_header_version header version)
  file(STRINGS ${header} lines REGEX "^#define ZULDT_VERSION_(MAJOR|MINOR|PATCH|STRING) ")
  set(found "")
  foreach(part MAJOR MINOR PATCH)
    if(NOT lines MATCHES "#define ZULDT_VERSION_${part} ([0-9]+)")
      message(FATAL_ERROR "${header} has no ZULDT_VERSION_${part}")
    endif()
    list(APPEND found ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN found "." numbers)
  if(NOT lines MATCHES "#define ZULDT_VERSION_STRING \"([^\"]*)\"")
    message(FATAL_ERROR "${header} has no ZULDT_VERSION_STRING")
  endif()
  set(text ${CMAKE_MATCH_1})
  if(NOT numbers STREQUAL version OR NOT text STREQUAL version)
    message(FATAL_ERROR "${header} states version ${numbers} (\"${text}\"), the project is ${version}: "
                        "change both together")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()
