# Targets of the source folders: libraries, programs and test executables.
#
#   orv_add_library(<folder> [SHARED] [NAME <target>] [OUTPUT_NAME <name>] [EXCLUDE <files...>]
#                   LIBS <targets...>)
#     Builds every .cpp/.h/.ui/.qrc file of the calling folder and its
#     sub-folders into one library, by default the static library
#     orv_<folder with / as _> (orv_core, orv_platform_kitbase). Left out:
#     the folder's own main.cpp (a program's entry, see orv_add_program) and
#     every sub-folder that has a CMakeLists.txt of its own (it is a target of
#     its own), and the EXCLUDE files (paths relative to the folder). Includes
#     name the folder from the source root:
#     #include <core/cjsonhelper.h>. SHARED builds a shared library into
#     bin/, beside the programs; NAME replaces the target name and
#     OUTPUT_NAME the file's base name (lib<OUTPUT_NAME>.so, default NAME):
#       orv_add_library(selvane SHARED NAME Selvane LIBS Qt5::Widgets)
#       orv_add_library(platform/sdk/audio SHARED OUTPUT_NAME dvz_audio LIBS ...)
#     The target made is left in ORV_LAST_TARGET.
#
#   orv_add_program(<name> [SOURCES <files...>] LIBS <targets...>)
#     A program in bin/ built from the given sources (default: the calling
#     folder's main.cpp), for a folder whose library holds the rest:
#       orv_add_library(app LIBS ...)
#       orv_add_program(OrvClient LIBS orv_app)
#
#   orv_add_test_folder(<folder> LIBS <targets...> [GUI] [NET] [WEBENGINE] [DESKTOP])
#     Builds every test class of tests/<folder> (sub-folders included, except
#     those with a CMakeLists.txt of their own) into one executable
#     tst_<folder with / as _>, and gives CTest one test per class, named
#     <folder>.<Class> and labelled with the folder, "gui" (GUI, WEBENGINE,
#     DESKTOP), "net" (NET), "desktop" (DESKTOP) and the labels of the class
#     itself (see ORV_TEST_CLASS in tests/support/testregistry.h). CTest asks
#     the executable for its classes when it starts, so adding a class needs
#     no CMake run. ctest -L net, ctest -R core. and tst_<folder> -class
#     <Class> pick some. GUI tests run on the offscreen platform; DESKTOP
#     tests run on a real X server (the xcb platform) that the folder's tests
#     start themselves before their application (see tests/e2e/desktop).
#     WEBENGINE links the web engine itself, for tests that reach into a page
#     (the program loads it as a plugin).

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

# The files matching `patterns` under the calling folder, without those in a
# sub-folder that has its own CMakeLists.txt.
function(orv_folder_sources out)
    set(patterns)
    foreach(pattern IN LISTS ARGN)
        list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${pattern}")
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    list(REMOVE_ITEM own_lists "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
    foreach(list_file IN LISTS own_lists)
        get_filename_component(dir "${list_file}" DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${dir}/")
    endforeach()
    set(${out} "${sources}" PARENT_SCOPE)
endfunction()

function(orv_add_library folder)
    cmake_parse_arguments(ARG "SHARED" "NAME;OUTPUT_NAME" "LIBS;EXCLUDE" ${ARGN})
    if(ARG_NAME)
        set(target "${ARG_NAME}")
    else()
        orv_target_name(${folder} target)
    endif()
    orv_folder_sources(sources "*.cpp" "*.h" "*.ui" "*.qrc")
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    if(ARG_SHARED)
        add_library(${target} SHARED ${sources})
        if(ARG_OUTPUT_NAME)
            set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_OUTPUT_NAME}")
        endif()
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

function(orv_add_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set(ORV_LAST_TARGET ${name} PARENT_SCOPE)
endfunction()

function(orv_add_test_folder folder)
    cmake_parse_arguments(ARG "GUI;NET;WEBENGINE;DESKTOP" "" "LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    set(target "tst_${name}")
    orv_folder_sources(sources "*.cpp" "*.h" "*.qrc")
    add_executable(${target} ${sources})
    orv_autogen_depends_on_sources(${target} "${sources}")
    # The serialized message handler of tests/support replaces Qt's own
    # qInstallMessageHandler: export it so that QtTest's calls reach it, and
    # link the object that defines it even though nothing here names it.
    target_link_libraries(${target} PRIVATE orv_testsupport ${ARG_LIBS})
    target_link_options(${target} PRIVATE
        "LINKER:--export-dynamic-symbol=_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE"
        "LINKER:--undefined=_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE")

    set(labels "${folder}")
    if(ARG_DESKTOP)
        set(env "QT_QPA_PLATFORM=xcb")
        list(APPEND labels desktop)
    else()
        set(env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(ARG_GUI OR ARG_WEBENGINE OR ARG_DESKTOP)
        list(APPEND labels gui)
    endif()
    if(ARG_NET)
        list(APPEND labels net)
    endif()
    if(ARG_WEBENGINE)
        find_package(Qt5 REQUIRED COMPONENTS WebEngineWidgets)
        target_link_libraries(${target} PRIVATE Qt5::WebEngineWidgets)
        list(APPEND env "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    endif()

    # CTest reads this file when it starts: it lists the executable's classes
    # (tests/support/testmain.cpp, -orv-list-classes) and adds one test each.
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ORV_TEST_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(ORV_TEST_FOLDER \"${folder}\")
set(ORV_TEST_LABELS \"${labels}\")
set(ORV_TEST_ENVIRONMENT \"${env}\")
set(ORV_TEST_WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/OrvTestClasses.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
