# cmake -DTOOL=path -DNAME=spritepack -DSUMMARY=text -DVERSION=1.2.0 -DDATE=YYYY-MM-DD
#       -DOUTPUT=spritepack.1 -P ToolManPage.cmake
# Writes a tool's section-1 manual page from its own --help text, so that the page says what the
# tool says: the usage lines make the synopsis, the lines after them the description. The exit
# statuses are the ones every tool shares (tools/common/ToolMain.h).
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${TOOL} --help failed (${status})")
endif()

# Text as roff reads it: backslashes kept, a line never taken for a request, and an option's
# dashes as minus signs.
function(roff_text text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|[ [|(])-" "\\1\\\\-" text "${text}")
    string(REGEX REPLACE "(\\\\-)-" "\\1\\\\-" text "${text}")
    if(text MATCHES "^[.']")
        string(PREPEND text "\\&")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(description "")
foreach(line IN LISTS lines)
    if(description STREQUAL "" AND line MATCHES "^(usage:)? *${NAME}( (.*))?$")
        roff_text("${CMAKE_MATCH_3}" arguments)
        string(APPEND synopsis "\\fB${NAME}\\fR ${arguments}\n.br\n")
    else()
        roff_text("${line}" text)
        string(APPEND description "${text}\n")
    endif()
endforeach()
if(synopsis STREQUAL "" OR description STREQUAL "")
    message(FATAL_ERROR "${TOOL} --help gives no usage lines or no description")
endif()
string(TOUPPER ${NAME} title)
set(see_also)
foreach(page spritepack:1 formconv:1 spritedemo:1 tavistel:6)
    string(REPLACE ":" ";" page "${page}")
    list(GET page 0 page_name)
    list(GET page 1 page_section)
    if(NOT page_name STREQUAL NAME)
        list(APPEND see_also ".BR ${page_name} (${page_section})")
    endif()
endforeach()
list(JOIN see_also ",\n" see_also)

# Unhyphenated and ragged right: option and property names stay whole.
file(WRITE ${OUTPUT} ".TH ${title} 1 ${DATE} \"Tavistel ${VERSION}\" \"Tavistel sprite toolkit\"
.nh
.ad l
.SH NAME
${NAME} \\- ${SUMMARY}
.SH SYNOPSIS
${synopsis}.SH DESCRIPTION
${description}.PP
\\fB\\-\\-help\\fR prints the usage above, \\fB\\-\\-version\\fR the name and version of the tool.
.SH EXIT STATUS
.TP
0
Success.
.TP
1
A file could not be read or written, or holds what the tool cannot use.
.TP
2
The command line is wrong; the usage is printed on standard error.
.SH SEE ALSO
${see_also}")
