# Writes the manual page zephsel.1 from the tool's own help: help2man turns `zephsel --help`
# and `zephsel --version` into the page, and each subcommand's help joins it as a section of
# its own; the sections of ManPage.h2m follow. Run as a script: cmake -DZEPHSEL=<tool>
# -DHELP2MAN=<help2man> -DSECTIONS=<ManPage.h2m> -DOUTPUT=<zephsel.1> -P ManPage.cmake
foreach(variable ZEPHSEL HELP2MAN SECTIONS OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ManPage.cmake needs -D${variable}=...")
    endif()
endforeach()

execute_process(COMMAND ${ZEPHSEL} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ZEPHSEL} --help failed: ${result}")
endif()

# The subcommands are the first words of the lines under "Subcommands:".
string(REGEX MATCH "Subcommands:\n(.*)" listing "${help}")
string(REGEX MATCHALL "\n  [a-z]+" names "\n${CMAKE_MATCH_1}")
set(include "[SUBCOMMANDS]\n")
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    execute_process(COMMAND ${ZEPHSEL} ${name} --help OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ZEPHSEL} ${name} --help failed: ${result}")
    endif()
    # Literal text in roff: backslashes escaped, minus signs that stay minus signs (options
    # can be copied from the page), no line taken for a request.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(APPEND include ".SS \"zephsel ${name}\"\n.nf\n${text}.fi\n")
endforeach()
# The sections that no help text holds: exit status, environment, files, examples, schemas.
file(READ ${SECTIONS} sections)
string(APPEND include "\n${sections}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${folder}/zephsel.h2m "${include}")

execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1
            "--name=make, inspect, test, picture and combine selection documents"
            --include=${folder}/zephsel.h2m --output=${OUTPUT} ${ZEPHSEL}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${result}")
endif()
