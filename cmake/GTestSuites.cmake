# Run by CTest before the tests (a TEST_INCLUDE_FILES script). A unit test program is one test that runs all its
# cases: its start-up (sanitizer runtimes, Qt) costs more than its cases, and paying it once per suite took most
# of the test stage's CPU time. An integration or end-to-end program lists its cases and adds one test per suite,
# which runs the program with --gtest_filter=<suite>.*: those suites wait on real services, so they run side by
# side. Either way a failure names its case in the output.
#
# Expects: exe (the program), label, timeout, environment (VAR=value;...) and list_file (where the listing is
# kept between runs).
if(NOT EXISTS "${exe}")
    add_test("${exe}_NOT_BUILT" "${exe}")
    return()
endif()

get_filename_component(program "${exe}" NAME)
if(label MATCHES "^unit")
    add_test("${program}" "${exe}")
    set_tests_properties("${program}" PROPERTIES LABELS "${label}" TIMEOUT "${timeout}" ENVIRONMENT "${environment}")
    return()
endif()

if(NOT EXISTS "${list_file}" OR "${exe}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${exe}" --gtest_list_tests
        OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(WARNING "Listing the tests of ${exe} failed (${status}):\n${listing}")
        add_test("${exe}_LISTING_FAILED" "${exe}" --gtest_list_tests)
        return()
    endif()
    file(WRITE "${list_file}" "${listing}")
endif()
file(STRINGS "${list_file}" lines)
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with '.', optionally followed by "  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${program}:${suite}")
        add_test("${name}" "${exe}" "--gtest_filter=${suite}.*")
        set_tests_properties("${name}" PROPERTIES LABELS "${label}" TIMEOUT "${timeout}"
            ENVIRONMENT "${environment}")
    endif()
endforeach()
