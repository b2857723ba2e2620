# Run by CTest (see orv_add_test_folder): one test per class of a test
# executable. The executable prints its classes with -orv-list-classes, one a
# line: the class name, a tab, and the class's own labels (comma-separated).
# Each class runs in a process of its own, so one crash hides no other result.
#
# Set before including: ORV_TEST_EXECUTABLE, ORV_TEST_FOLDER, ORV_TEST_LABELS,
# ORV_TEST_ENVIRONMENT, ORV_TEST_WORKING_DIRECTORY.

set(_orv_output "")
set(_orv_result "not built")
if(EXISTS "${ORV_TEST_EXECUTABLE}")
    execute_process(COMMAND "${ORV_TEST_EXECUTABLE}" -orv-list-classes
        OUTPUT_VARIABLE _orv_output
        RESULT_VARIABLE _orv_result
        ERROR_QUIET
        TIMEOUT 60)
endif()

if(NOT _orv_result EQUAL 0)
    # Still one failing test, so that a missing or broken executable shows.
    add_test("${ORV_TEST_FOLDER}.list-classes" "${ORV_TEST_EXECUTABLE}" -orv-list-classes)
    set_tests_properties("${ORV_TEST_FOLDER}.list-classes" PROPERTIES
        LABELS "${ORV_TEST_LABELS}"
        WORKING_DIRECTORY "${ORV_TEST_WORKING_DIRECTORY}")
    return()
endif()

string(REGEX MATCHALL "[^\n]+" _orv_lines "${_orv_output}")
foreach(_orv_line IN LISTS _orv_lines)
    if(NOT _orv_line MATCHES "^([A-Za-z0-9_]+)\t?(.*)$")
        continue()
    endif()
    set(_orv_class "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" _orv_own "${CMAKE_MATCH_2}")
    set(_orv_labels ${ORV_TEST_LABELS} ${_orv_own})
    list(REMOVE_DUPLICATES _orv_labels)
    set(_orv_name "${ORV_TEST_FOLDER}.${_orv_class}")
    add_test("${_orv_name}" "${ORV_TEST_EXECUTABLE}" -class "${_orv_class}")
    set_tests_properties("${_orv_name}" PROPERTIES
        LABELS "${_orv_labels}"
        ENVIRONMENT "${ORV_TEST_ENVIRONMENT}"
        WORKING_DIRECTORY "${ORV_TEST_WORKING_DIRECTORY}"
        TIMEOUT 900)
endforeach()
