# What the Windows cross build adds to the project: GoogleTest built from source, the tool's
# header-only CLI11 from the build machine, and the Wine prefix the tests run in.

# Programs find the DLLs they load beside themselves, so every program and DLL goes to one folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# There is no GoogleTest built for Windows among the Debian packages; Debian's googletest
# package ships its sources, which build here with the project's compiler.
function(zeph_add_googletest_from_source)
    set(ZEPH_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
    if(NOT EXISTS ${ZEPH_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${ZEPH_GOOGLETEST_SOURCE_DIR}")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_SHARED_LIBS OFF)
    add_subdirectory(${ZEPH_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()

# CLI11 is header only. Its package names the build machine's /usr/include, which must not be
# searched by the cross compiler, so the build folder gets a folder that holds its headers alone.
function(zeph_add_cli11_headers)
    find_path(ZEPH_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
        NO_DEFAULT_PATH)
    if(NOT ZEPH_CLI11_INCLUDE_DIR)
        message(FATAL_ERROR "CLI11 headers not found (Debian package libcli11-dev)")
    endif()
    set(dir ${PROJECT_BINARY_DIR}/cli11/include)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${ZEPH_CLI11_INCLUDE_DIR}/CLI ${dir}/CLI SYMBOLIC)
    add_library(zeph_cli11 INTERFACE)
    target_include_directories(zeph_cli11 SYSTEM INTERFACE ${dir})
    add_library(CLI11::CLI11 ALIAS zeph_cli11)
endfunction()

# The tests run under Wine in ${PROJECT_BINARY_DIR}/wine, which the emulator script creates on
# first use together with a Wine server that stays up while the tests run (five minutes past
# its last program). The cleanup fixture stops that server, and
# only that one, once every test that needs it has run.
set(ZEPH_WINE_FIXTURE ZephWinePrefix)
function(zeph_add_wine_fixture)
    add_test(NAME WinePrefix.Stop
        COMMAND ${PROJECT_SOURCE_DIR}/cmake/WineRun.sh ${PROJECT_BINARY_DIR}/wine --stop)
    set_tests_properties(WinePrefix.Stop PROPERTIES FIXTURES_CLEANUP ${ZEPH_WINE_FIXTURE})
endfunction()
