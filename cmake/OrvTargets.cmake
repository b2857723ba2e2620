# One library target per source folder, one test executable per test folder.
#
#   orv_add_library(<folder> [SHARED] [EXCLUDE <files...>] LIBS <targets...>)
#     Builds every .cpp/.h/.ui/.qrc file of the calling folder (and its
#     sub-folders) into the target orv_<folder with / as _>, except the
#     EXCLUDE files (paths relative to the folder, e.g. a program's main.cpp). Includes name the
#     folder from the source root: #include <core/cjsonhelper.h>.
#
#   orv_add_test_folder(<folder> LIBS <targets...> [GUI] [WEBENGINE])
#     Builds every test class of tests/<folder> into one executable
#     tst_<folder> run by CTest. Test classes register themselves with
#     ORV_TEST_CLASS (tests/support/testregistry.h); the shared main runs them all.

# AUTOMOC's step reruns only when a file it scanned before changes, so it misses
# a source that a re-glob added (its "tst_x.moc" is then never written). When a
# target's set of files changes, drop the step's timestamp so that it runs again.
function(orv_autogen_depends_on_sources target sources)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    string(REPLACE ";" "\n" content "${sources}")
    set(old "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE "${list_file}" "${content}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()

function(orv_target_name folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} "orv_${name}" PARENT_SCOPE)
endfunction()

function(orv_add_library folder)
    cmake_parse_arguments(ARG "SHARED" "" "LIBS;EXCLUDE" ${ARGN})
    orv_target_name(${folder} target)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.ui"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    if(ARG_SHARED)
        add_library(${target} SHARED ${sources})
    else()
        add_library(${target} STATIC ${sources})
    endif()
    orv_autogen_depends_on_sources(${target} "${sources}")
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    # Forms live beside their classes; AUTOUIC looks there.
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}")
    set(ORV_LAST_TARGET ${target} PARENT_SCOPE)
endfunction()

function(orv_add_test_folder folder)
    cmake_parse_arguments(ARG "GUI;WEBENGINE" "" "LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    set(target "tst_${name}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    add_executable(${target} ${sources})
    orv_autogen_depends_on_sources(${target} "${sources}")
    # The serialized message handler of tests/support replaces Qt's own
    # qInstallMessageHandler: export it so that QtTest's calls reach it, and
    # link the object that defines it even though nothing here names it.
    target_link_libraries(${target} PRIVATE orv_testsupport ${ARG_LIBS})
    target_link_options(${target} PRIVATE
        "LINKER:--export-dynamic-symbol=_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE"
        "LINKER:--undefined=_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE")
    target_compile_definitions(${target} PRIVATE
        ORV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${target})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(ARG_WEBENGINE)
        list(APPEND env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()
