# tessary_area(<target> [DEPS libs...] [TEST_DEPS libs...] [PLAIN_TEST_MAIN | GUI_TEST_MAIN] [TSAN])
#
# Builds one area folder as a static library from every .cpp in it and in its subfolders (but those with a
# CMakeLists.txt of their own, which are libraries of their own), except tests:
#   *IntegrationTests.cpp  -> <target>_integration_tests, CTest label "integration"
#   *Tests.cpp             -> <target>_tests, CTest label "unit"
# Tests run with the Qt test main (a QCoreApplication on the main thread); PLAIN_TEST_MAIN gives plain GoogleTest,
# GUI_TEST_MAIN a QApplication (for drawing and widgets).
# TSAN marks the unit tests for the ThreadSanitizer pass too (label "unit_tsan", matched by -L unit and -L tsan).
# Tests run with QT_QPA_PLATFORM=offscreen; TESSARY_SOURCE_DIR and TESSARY_BINARY_DIR are defined for them.
function(tessary_area target)
    cmake_parse_arguments(A "PLAIN_TEST_MAIN;GUI_TEST_MAIN;TSAN;HEADER_ONLY" "" "DEPS;TEST_DEPS;PCH" ${ARGN})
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

    # Areas over the runtime share one precompiled set of the heavy headers (Boost.Asio, Qt, JSON, fmt).
    if(NOT A_PCH AND NOT A_PLAIN_TEST_MAIN)
        set(A_PCH "${CMAKE_SOURCE_DIR}/src/Foundation/Task.h" <QObject> <QString> <nlohmann/json.hpp>
            <fmt/format.h>)
    endif()

    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${A_DEPS})
    if(A_PCH)
        target_precompile_headers(${target} PRIVATE ${A_PCH})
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
        tessary_test_program(${target}_integration_tests LABEL integration SOURCES ${integration_sources}
            DEPS ${target} ${A_TEST_DEPS} PCH ${A_PCH} ${main_option})
    endif()
endfunction()

# tessary_test_program(<exe> LABEL <label> SOURCES files... [DEPS libs...] [PCH headers...]
#                      [PLAIN_TEST_MAIN | GUI_TEST_MAIN]):
# one GoogleTest program whose cases CTest discovers, with the given label.
function(tessary_test_program exe)
    cmake_parse_arguments(T "PLAIN_TEST_MAIN;GUI_TEST_MAIN" "LABEL" "SOURCES;DEPS;PCH" ${ARGN})
    if(T_PLAIN_TEST_MAIN)
        set(test_main GTest::gmock_main)
    elseif(T_GUI_TEST_MAIN)
        set(test_main tessary_gui_test_main)
    else()
        set(test_main tessary_test_main)
    endif()
    add_executable(${exe} ${T_SOURCES})
    target_link_libraries(${exe} PRIVATE ${T_DEPS} ${test_main} GTest::gmock)
    if(T_PCH)
        target_precompile_headers(${exe} PRIVATE ${T_PCH})
    endif()
    # gtest_discover_tests flattens list values of PROPERTIES, so each test gets one label and the
    # paths tests need come in as compile definitions.
    target_compile_definitions(${exe} PRIVATE TESSARY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TESSARY_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${T_LABEL})
endfunction()

# tessary_benchmark(<name> SOURCES files... DEPS libs...): a Google Benchmark program built from bench/.
function(tessary_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
