# Compares the dynamic symbols the shared library exports in the library's own name (namespace
# zeph and the extern "C" functions; not the template instantiations of the C++ runtime that
# the compiler exports beside them) with the checked-in list, one demangled name a line.
# Usage: cmake -DNM=<nm> -DLIBRARY=<shared library> -DEXPECTED=<list> [-DACTUAL=<file>] -P ...
execute_process(COMMAND ${NM} -D --defined-only --demangle ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${LIBRARY}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(actual)
foreach(line IN LISTS lines)
    # "<address> <kind> <name>"
    if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.*)$")
        set(name "${CMAKE_MATCH_1}")
        # A template instantiation of the C++ runtime is named after its return type first
        # ("zeph::CMemberObject** std::fill_n<...>(...)"), which may be one of ours.
        if((name MATCHES "^((non-)?virtual thunk to |typeinfo for |typeinfo name for |vtable for |VTT for )?zeph::"
            AND NOT name MATCHES "^[^(]* (std|__gnu_cxx)::")
           OR name MATCHES "^(Dll|Zeph)[A-Za-z]+$")
            list(APPEND actual "${name}")
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

file(STRINGS ${EXPECTED} expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
if(ACTUAL)
    list(JOIN actual "\n" text)
    file(WRITE ${ACTUAL} "${text}\n")
endif()
if(missing OR extra)
    list(JOIN missing "\n  " missingText)
    list(JOIN extra "\n  " extraText)
    message(FATAL_ERROR "The exported symbols differ from ${EXPECTED}.\n"
        "Exported but not listed:\n  ${extraText}\nListed but not exported:\n  ${missingText}\n"
        "The full list as built is in ${ACTUAL}.")
endif()
