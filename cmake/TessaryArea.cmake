# Precompiled headers: the heavy headers of the areas over the runtime (Boost.Asio, Qt, JSON, fmt), compiled
# once per build by tessary_precompiled_headers and reused by every library and test program that asks for this
# list, instead of once per target. GCC takes a precompiled header only where the compile flags and definitions
# match those it was made with, so the test presets compile libraries and tests at one optimisation level.
set(TESSARY_SHARED_PCH "${CMAKE_SOURCE_DIR}/src/Foundation/Task.h" <QObject> <QString> <nlohmann/json.hpp>
    <fmt/format.h>)
add_library(tessary_precompiled_headers OBJECT "${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp")
target_include_directories(tessary_precompiled_headers PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(tessary_precompiled_headers PRIVATE Qt6::Core Boost::headers nlohmann_json::nlohmann_json
    fmt::fmt)
set_target_properties(tessary_precompiled_headers PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
target_precompile_headers(tessary_precompiled_headers PRIVATE ${TESSARY_SHARED_PCH})

# tessary_target_precompile_headers(<target> headers...): the shared precompiled header for the shared list, a
# precompiled header of the target's own for any other.
function(tessary_target_precompile_headers target)
    if("${ARGN}" STREQUAL "${TESSARY_SHARED_PCH}")
        target_precompile_headers(${target} REUSE_FROM tessary_precompiled_headers)
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# tessary_unity_mocs(<target>): in a unity build the library's moc output is compiled in its unity batch, not as a
# translation unit of its own, which would load the precompiled header and parse the class headers once more.
function(tessary_unity_mocs target)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    set(mocs "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp")
    set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/${target}_mocs.cpp")
    file(CONFIGURE OUTPUT "${wrapper}" CONTENT "#include \"${mocs}\"\n")
    target_sources(${target} PRIVATE "${wrapper}")
    set_source_files_properties("${mocs}" PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# tessary_area(<target> [DEPS libs...] [TEST_DEPS libs...] [PLAIN_TEST_MAIN | GUI_TEST_MAIN] [DESKTOP_TEST_MAIN]
#              [TSAN])
#
# Builds one area folder as a static library from every .cpp in it and in its subfolders (but those with a
# CMakeLists.txt of their own, which are libraries of their own), except tests:
#   *IntegrationTests.cpp  -> <target>_integration_tests, CTest label "integration"
#   *Tests.cpp             -> <target>_tests, CTest label "unit"
# Tests run with the Qt test main (a QCoreApplication on the main thread); PLAIN_TEST_MAIN gives plain GoogleTest,
# GUI_TEST_MAIN a QApplication (for drawing and widgets). DESKTOP_TEST_MAIN gives the integration tests the
# desktop test main instead: a QApplication on xcb on a private desktop started before it.
# TSAN marks the unit tests for the ThreadSanitizer pass too (label "unit_tsan", matched by -L unit and -L tsan);
# TSAN_TESTS names the test files (e.g. AudioRecorderTests.cpp) that exercise threads, the runtime and the actors:
# the ThreadSanitizer build's test program holds only those, so it does not build every other test again.
# Tests run with QT_QPA_PLATFORM=offscreen; TESSARY_SOURCE_DIR and TESSARY_BINARY_DIR are defined for them.
function(tessary_area target)
    cmake_parse_arguments(A "PLAIN_TEST_MAIN;GUI_TEST_MAIN;DESKTOP_TEST_MAIN;TSAN;HEADER_ONLY" "" "DEPS;TEST_DEPS;PCH;TSAN_TESTS" ${ARGN})
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    # A subfolder with a CMakeLists.txt of its own is a library of its own.
    file(GLOB_RECURSE sublibraries CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
    foreach(sublibrary IN LISTS sublibraries)
        get_filename_component(subfolder "${sublibrary}" DIRECTORY)
        list(FILTER all_sources EXCLUDE REGEX "^${subfolder}/")
    endforeach()
    set(lib_sources "")
    set(unit_sources "")
    set(integration_sources "")
    foreach(src IN LISTS all_sources)
        if(src MATCHES "IntegrationTests\\.cpp$")
            list(APPEND integration_sources "${src}")
        elseif(src MATCHES "Tests\\.cpp$")
            list(APPEND unit_sources "${src}")
        else()
            list(APPEND lib_sources "${src}")
        endif()
    endforeach()

    # Areas over the runtime share the precompiled heavy headers.
    if(NOT A_PCH AND NOT A_PLAIN_TEST_MAIN)
        set(A_PCH ${TESSARY_SHARED_PCH})
    endif()

    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${A_DEPS})
    tessary_unity_mocs(${target})
    if(A_PCH)
        tessary_target_precompile_headers(${target} ${A_PCH})
    endif()

    if(A_TSAN_TESTS AND TESSARY_SANITIZERS STREQUAL "thread")
        set(threaded_sources "")
        foreach(name IN LISTS A_TSAN_TESTS)
            list(APPEND threaded_sources "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
        endforeach()
        set(unit_sources ${threaded_sources})
    endif()

    set(label_unit unit)
    if(A_TSAN AND unit_sources)
        set(label_unit unit_tsan)
        set_property(GLOBAL APPEND PROPERTY TESSARY_TSAN_TARGETS ${target}_tests)
    endif()
    set(main_option "")
    if(A_PLAIN_TEST_MAIN)
        set(main_option PLAIN_TEST_MAIN)
    elseif(A_GUI_TEST_MAIN)
        set(main_option GUI_TEST_MAIN)
    endif()
    if(unit_sources)
        tessary_test_program(${target}_tests LABEL ${label_unit} SOURCES ${unit_sources}
            DEPS ${target} ${A_TEST_DEPS} PCH ${A_PCH} ${main_option})
    endif()
    if(integration_sources)
        set(integration_main ${main_option})
        if(A_DESKTOP_TEST_MAIN)
            set(integration_main DESKTOP_TEST_MAIN)
        endif()
        tessary_test_program(${target}_integration_tests LABEL integration SOURCES ${integration_sources}
            DEPS ${target} ${A_TEST_DEPS} PCH ${A_PCH} ${integration_main})
    endif()
endfunction()

# tessary_test_program(<exe> LABEL <label> SOURCES files... [DEPS libs...] [PCH headers...]
#                      [PLAIN_TEST_MAIN | GUI_TEST_MAIN | DESKTOP_TEST_MAIN]):
# one GoogleTest program, which CTest runs once per test suite, under the given label.
function(tessary_test_program exe)
    cmake_parse_arguments(T "PLAIN_TEST_MAIN;GUI_TEST_MAIN;DESKTOP_TEST_MAIN" "LABEL" "SOURCES;DEPS;PCH" ${ARGN})
    if(T_PLAIN_TEST_MAIN)
        set(test_main GTest::gmock_main)
    elseif(T_GUI_TEST_MAIN)
        set(test_main tessary_gui_test_main)
    elseif(T_DESKTOP_TEST_MAIN)
        set(test_main tessary_desktop_test_main)
    else()
        set(test_main tessary_test_main)
    endif()
    add_executable(${exe} ${T_SOURCES})
    target_link_libraries(${exe} PRIVATE ${T_DEPS} ${test_main} GTest::gmock)
    if(T_PCH)
        tessary_target_precompile_headers(${exe} ${T_PCH})
        # AUTOMOC's mocs_compilation.cpp is empty in test programs (their few QObjects include their moc file):
        # loading the precompiled header there costs about 9 s of CPU for nothing.
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    target_compile_definitions(${exe} PRIVATE TESSARY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TESSARY_BINARY_DIR="${CMAKE_BINARY_DIR}")
    tessary_test_suites(${exe} LABEL ${T_LABEL})
endfunction()

# tessary_test_suites(<exe> LABEL <label> [ENVIRONMENT VAR=value...]): CTest runs the program once per test
# suite (cmake/GTestSuites.cmake lists the suites when the tests run).
function(tessary_test_suites exe)
    cmake_parse_arguments(S "" "LABEL" "ENVIRONMENT" ${ARGN})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT "set(exe [==[$<TARGET_FILE:${exe}>]==])
set(label [==[${S_LABEL}]==])
set(timeout 900)
set(environment [==[${S_ENVIRONMENT}]==])
set(list_file [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_tests.txt]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# tessary_benchmark(<name> SOURCES files... DEPS libs... [DEFINITIONS defs...] [INCLUDES folders...]
#                   [DEPENDS targets...]): a Google Benchmark program built from bench/, only when
# TESSARY_BENCHMARKS is on (the release preset; the test builds leave the benchmarks out).
function(tessary_benchmark name)
    if(NOT TESSARY_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;DEPS;DEFINITIONS;INCLUDES;DEPENDS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE ${B_DEFINITIONS})
    target_include_directories(${name} PRIVATE ${B_INCLUDES})
    if(B_DEPENDS)
        add_dependencies(${name} ${B_DEPENDS})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
