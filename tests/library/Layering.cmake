# Checks that every room of the library includes only the rooms below it, and that the tool
# uses the public headers only. Reads the #include lines of src/, include/ZephSelection/ and
# tools/zephsel/ under SOURCE_DIR and names each include that points the wrong way.
# Usage: cmake -DSOURCE_DIR=<project folder> -P Layering.cmake
cmake_minimum_required(VERSION 3.25)

# The rooms each room may include, directly or through another: the model from platform up to
# sets, with document and select side by side above it; the runtime's rooms and the module
# beside the model, on platform alone.
set(below_platform)
set(below_xml platform)
set(below_persistence platform xml)
set(below_geometry platform)
set(below_shapes platform xml persistence geometry)
set(below_sets platform xml persistence geometry shapes)
set(below_document platform xml persistence geometry shapes sets)
set(below_select platform xml persistence geometry shapes sets)
set(below_runtime/system platform)
set(below_runtime/elf platform runtime/system)
set(below_runtime/registry platform runtime/system)
set(below_runtime/typelibrary platform runtime/system runtime/elf runtime/registry)
set(below_module platform runtime/system runtime/elf runtime/registry runtime/typelibrary)

# The room of the project file `path` (relative to SOURCE_DIR), in `out`: "tool" for the tool,
# "umbrella" for ZephSelection.h, "generated" for a header the build writes (Export.h,
# Version.h), empty for a file of none (the library's version source).
function(room_of path out)
    set(room)
    if(path MATCHES "^tools/")
        set(room tool)
    elseif(path STREQUAL "include/ZephSelection/ZephSelection.h")
        set(room umbrella)
    elseif(path MATCHES "^include/ZephSelection/(Export|Version)\\.h$")
        set(room generated)
    elseif(path MATCHES "^include/ZephSelection/runtime/ModuleTypes\\.h$")
        # The runtime's public headers sit in one folder, each owned by one of its rooms.
        set(room runtime/system)
    elseif(path MATCHES "^include/ZephSelection/runtime/")
        set(room runtime/typelibrary)
    elseif(path MATCHES "^(src|include/ZephSelection)/(runtime/[^/]+)/")
        set(room ${CMAKE_MATCH_2})
    elseif(path MATCHES "^(src|include/ZephSelection)/([^/]+)/")
        set(room ${CMAKE_MATCH_2})
    endif()
    set(${out} ${room} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
    ${SOURCE_DIR}/include/ZephSelection/*.h
    ${SOURCE_DIR}/tools/zephsel/*.h ${SOURCE_DIR}/tools/zephsel/*.cpp)
list(SORT files)
set(offences)
foreach(file IN LISTS files)
    room_of(${file} room)
    if(NOT room)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*<(ZephSelection/[^>]+)>")
            set(included "<${CMAKE_MATCH_1}>")
            room_of(include/${CMAKE_MATCH_1} target)
            set(private FALSE)
        elseif(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/([^\"]+)\""
               AND IS_DIRECTORY ${SOURCE_DIR}/src/${CMAKE_MATCH_1})
            set(included "\"${CMAKE_MATCH_1}/${CMAKE_MATCH_2}\"")
            room_of(src/${CMAKE_MATCH_1}/${CMAKE_MATCH_2} target)
            set(private TRUE)
        else()
            # A system header, or a file of the same folder.
            continue()
        endif()
        set(reason)
        if(room STREQUAL "tool")
            if(private)
                set(reason "the tool uses the public headers only")
            endif()
        elseif(private AND file MATCHES "^include/")
            set(reason "a public header includes no private header")
        elseif(target STREQUAL "umbrella")
            set(reason "the library's own files include the header they need, not the umbrella")
        elseif(target STREQUAL "generated" OR target STREQUAL room OR room STREQUAL "umbrella")
        elseif(NOT target IN_LIST below_${room})
            list(JOIN below_${room} ", " rooms)
            if(rooms)
                set(reason "${room} may include only ${rooms}")
            else()
                set(reason "${room} includes no other room")
            endif()
        endif()
        if(reason)
            list(APPEND offences "${file} includes ${included}: ${reason}")
        endif()
    endforeach()
endforeach()

if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "Includes that point up or across the layers:\n  ${text}\n")
endif()
