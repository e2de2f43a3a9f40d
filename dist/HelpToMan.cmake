# Turns `zarnel --help` into the man page zarnel(6), so the page always
# lists the flags the binary takes.
#   cmake -DZARNEL=<binary> -DVERSION=<x.y.z> -DOUT=<zarnel.6> -P HelpToMan.cmake
# The help text's shape: a "usage:" line, then one line per flag
# ("  --flag ARG   what it does", continued on lines indented past the flag
# column), then closing lines about the exit line and statuses.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 DISPLAY= WAYLAND_DISPLAY= ${ZARNEL} --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "^usage: zarnel")
  message(FATAL_ERROR "${ZARNEL} --help failed (${status}): ${help}")
endif()

# Characters CMake lists or troff would misread, kept aside until written.
function(troff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  string(REPLACE "@SEMI@" ";" text "${text}")
  string(REPLACE "@OPEN@" "[" text "${text}")
  string(REPLACE "@CLOSE@" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "@SEMI@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(options "")
set(closing "")
set(seen_flag FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^usage: ")
    continue()
  elseif(line MATCHES "^  (--[a-z-]+( [^ ]+)?)  +(.*)$")
    troff(flag "${CMAKE_MATCH_1}")
    troff(text "${CMAKE_MATCH_3}")
    string(APPEND options ".TP\n.B ${flag}\n${text}\n")
    set(seen_flag TRUE)
  elseif(seen_flag AND closing STREQUAL "" AND line MATCHES "^      +(.*)$")
    troff(text "${CMAKE_MATCH_1}")
    string(APPEND options "${text}\n")
  elseif(NOT line STREQUAL "")
    troff(text "${line}")
    string(APPEND closing "${text}\n")
  endif()
endforeach()
if(NOT seen_flag)
  message(FATAL_ERROR "no flags found in the output of ${ZARNEL} --help")
endif()

file(WRITE ${OUT}.tmp ".TH ZARNEL 6 \"\" \"zarnel ${VERSION}\" \"Games\"
.SH NAME
zarnel \\- a one\\-finger fling puzzle game
.SH SYNOPSIS
.B zarnel
[\\fIflags\\fR]
.SH DESCRIPTION
Pull back from the ball, let go, and bounce it into every goal.
Without flags the game opens a window at the first level; the mouse is the finger.
.SH OPTIONS
${options}.SH EXIT STATUS
${closing}")
file(RENAME ${OUT}.tmp ${OUT})
