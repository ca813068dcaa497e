# SPDX-License-Identifier: MIT
# Makes zuldt.1 with help2man from the built command: the main --help as
# help2man reads it, and each subcommand's --help as a section of its own.
# cmake -DZULDT=<binary> -DHELP2MAN=<help2man> -DOUTPUT=<zuldt.1> -P make_man_page.cmake
set(include_file "${OUTPUT}.h2m")
set(sections "[COMMANDS]\n")
foreach(command layout decode encode inspect field)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${ZULDT} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zuldt ${command} --help failed: ${status}")
  endif()
  # Preformatted, with the characters roff gives a meaning escaped.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND sections ".SS zuldt ${command}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE "${include_file}" "${sections}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
          ${HELP2MAN} --no-info --no-discard-stderr --include ${include_file}
          --name "convert host record files to CSV and JSON lines and back"
          --output ${OUTPUT} ${ZULDT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
# help2man runs the example lines together; they are commands, one a line.
file(READ ${OUTPUT} page)
string(REPLACE ".SH EXAMPLES\n.IP\n" ".SH EXAMPLES\n.nf\n" page "${page}")
string(REPLACE "\n.PP\nExit status" "\n.fi\n.PP\nExit status" page "${page}")
file(WRITE ${OUTPUT} "${page}")
