# Helper functions that declare every target of the project the same way.

# Applies the project's warning flags to `target`; warnings become errors when
# ZEPH_WARNINGS_AS_ERRORS is on (every preset turns it on).
#
# GCC 12's optimiser reports -Wrestrict falsely inside inlined std::string code (an "overlap"
# of memcpy with sizes near PTRDIFF_MAX, after string concatenation); the warning is silenced
# only there: for GCC before 13 in optimised configurations. Debug builds, which run the
# tests, keep every warning.
function(zeph_set_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
        if(ZEPH_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
    endif()
endfunction()

# zeph_add_subsystem(<name> SOURCES <src/...> HEADERS <include/ZephSelection/...>
#                    [HEADER_DIR <folder>] DEPENDS <subsystems>)
#
# Compiles the sources of one subsystem once, as position-independent objects with the
# library's export macro active, and uses those objects twice: inside the shared library
# ZephSelection, and in the internal static library zeph_<name> that tests and benchmarks
# link to reach classes the shared library does not export. Public headers join the
# shared library's header file set so that installation keeps their folders; they sit in
# include/ZephSelection/<name>/, or in include/ZephSelection/<folder>/ with HEADER_DIR.
function(zeph_add_subsystem name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "HEADER_DIR" "SOURCES;HEADERS;DEPENDS")
    if(NOT ARG_HEADER_DIR)
        set(ARG_HEADER_DIR ${name})
    endif()
    set(objects zeph_${name}_objects)
    add_library(${objects} OBJECT ${ARG_SOURCES})
    target_link_libraries(${objects} PUBLIC zeph_headers)
    target_compile_definitions(${objects} PRIVATE ZephSelection_EXPORTS)
    target_compile_features(${objects} PUBLIC cxx_std_20)
    zeph_set_warnings(${objects})
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(${objects} PUBLIC zeph_${dep}_objects)
    endforeach()

    add_library(zeph_${name} STATIC $<TARGET_OBJECTS:${objects}>)
    target_link_libraries(zeph_${name} PUBLIC zeph_headers)
    if(WIN32)
        # Code linking the static library takes the classes from it, not from the DLL.
        target_compile_definitions(zeph_${name} INTERFACE ZEPH_STATIC_DEFINE)
    endif()
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(zeph_${name} PUBLIC zeph_${dep})
    endforeach()

    target_sources(ZephSelection PRIVATE $<TARGET_OBJECTS:${objects}>)
    if(ARG_HEADERS)
        list(TRANSFORM ARG_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/ZephSelection/${ARG_HEADER_DIR}/)
        target_sources(ZephSelection PUBLIC
            FILE_SET HEADERS
            BASE_DIRS ${PROJECT_SOURCE_DIR}/include
            FILES ${ARG_HEADERS})
    endif()
endfunction()

# Marks the test `test` (of the calling folder) as one that runs a built program: in the Windows
# build such a test runs under Wine, inside the fixture that stops the Wine prefix's server
# after the last of them. Elsewhere it does nothing.
macro(zeph_mark_wine_test test)
    if(ZEPH_WINE_FIXTURE)
        set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${ZEPH_WINE_FIXTURE})
    endif()
endmacro()

# zeph_add_test(<name> SOURCES <files> LIBRARIES <targets> [PROPERTIES <test properties>])
#
# A GoogleTest executable registered with CTest case by case, each case with the given test
# properties. It links the shared test support (recording stream, allocation failure control)
# ahead of the libraries under test.
function(zeph_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES;PROPERTIES")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE zeph_test_support ${ARG_LIBRARIES} GTest::gtest_main)
    # GoogleTest's header is most of what each test file compiles; parse it once per program.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    zeph_set_warnings(${name})
    # The tests build strings as "literal" + std::to_string(...) throughout; GCC 12's optimiser
    # reports such concatenations falsely as memcpy overflows (sizes near PTRDIFF_MAX). The
    # library itself keeps both warnings in every configuration.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${name} PRIVATE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-stringop-overflow -Wno-array-bounds>)
    endif()
    set(properties ${ARG_PROPERTIES})
    if(ZEPH_WINE_FIXTURE)
        list(APPEND properties FIXTURES_REQUIRED ${ZEPH_WINE_FIXTURE})
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# zeph_add_program(<name> SOURCES <files> LIBRARIES <targets>)
#
# A program of the project (the tool, the type-library generator), built with the project's
# warnings.
function(zeph_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    zeph_set_warnings(${name})
endfunction()

# zeph_add_benchmark(<name> SOURCES <files> LIBRARIES <targets>)
function(zeph_add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark_main)
    zeph_set_warnings(${name})
endfunction()

# zeph_add_fuzzer(<name> SOURCES <files> LIBRARIES <targets>)
#
# With ZEPH_BUILD_FUZZERS a libFuzzer binary; otherwise the same harness linked with a
# small replay main and registered as a test that runs every file of fuzz/corpus/<name>.
function(zeph_add_fuzzer name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    zeph_set_warnings(${name})
    if(ZEPH_BUILD_FUZZERS)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        add_test(NAME ${name}.corpus COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
        zeph_mark_wine_test(${name}.corpus)
    endif()
endfunction()
