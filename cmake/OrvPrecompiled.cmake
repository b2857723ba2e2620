# Precompiled Qt headers for every target of the tree.
#
# Most of a compile unit's time here goes to parsing the same Qt headers
# again: a widget's .cpp pulls in QtWidgets, a test's in QtTest and QtCore
# whole. Each target gets a precompiled header of the Qt headers its code
# uses most, at the level of the Qt modules it links (Core, Gui, Widgets, or
# Test with Widgets). Targets of one level share one precompiled header, built
# by a small target of that level, so the tree builds four of them instead of
# one per target (shared libraries, compiled as position-independent code,
# build their own). A cold build takes well under half the CPU time it took
# without.
#
# ccache: a precompiled header is not byte-for-byte the same from one build
# to the next, so units that use one hit the cache only within the build
# folder that made it and until it is made again. Configure with
# -DORV_PRECOMPILE=OFF where many warm builds in fresh folders matter more.
#
#   orv_precompile_headers()   call once, after every folder was added

set(ORV_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")

# The Qt modules `target` links, directly or through the targets it links.
function(_orv_qt_modules target out)
    set(seen "")
    set(queue "${target}")
    set(modules "")
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET "${current}")
            continue()
        endif()
        list(APPEND seen "${current}")
        if(current MATCHES "^Qt5::(.+)$")
            list(APPEND modules "${CMAKE_MATCH_1}")
        endif()
        get_target_property(type "${current}" TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct "${current}" LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface "${current}" INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        foreach(link IN LISTS links)
            # Plain names and the $<LINK_ONLY:x> that static libraries keep.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
            if(NOT link MATCHES "^\\$<" AND NOT link IN_LIST seen)
                list(APPEND queue "${link}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# Every target defined under `dir`, sub-directories included.
function(_orv_targets_under dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _orv_targets_under("${subdir}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The target whose precompiled header the targets of `level` share: a small
# library of one empty unit that links that level's Qt modules, so that the
# header is compiled with the same Qt macros its users see.
function(_orv_pch_host level out)
    set(host "orv_pch_${level}")
    if(NOT TARGET "${host}")
        set(unit "${CMAKE_BINARY_DIR}/pch/${level}.cpp")
        file(GENERATE OUTPUT "${unit}" CONTENT "// The unit that builds the ${level} precompiled header.\n")
        add_library("${host}" STATIC "${unit}")
        if(level MATCHES "^test")
            target_link_libraries("${host}" PRIVATE Qt5::Test Qt5::Widgets Qt5::Network)
        elseif(level STREQUAL "widgets")
            target_link_libraries("${host}" PRIVATE Qt5::Widgets)
        elseif(level STREQUAL "gui")
            target_link_libraries("${host}" PRIVATE Qt5::Gui)
        else()
            target_link_libraries("${host}" PRIVATE Qt5::Core)
        endif()
        target_precompile_headers("${host}" PRIVATE "${ORV_PCH_DIR}/${level}.h")
    endif()
    set(${out} "${host}" PARENT_SCOPE)
endfunction()

function(orv_precompile_headers)
    _orv_targets_under("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type "${target}" TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(sources "${target}" SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        if(NOT sources)
            continue()
        endif()
        _orv_qt_modules("${target}" modules)
        if(NOT "Core" IN_LIST modules)
            continue()
        endif()
        if("Widgets" IN_LIST modules)
            set(level widgets)
        elseif("Gui" IN_LIST modules)
            set(level gui)
        else()
            set(level core)
        endif()
        if("Test" IN_LIST modules AND level STREQUAL "widgets")
            set(level test)
        endif()
        get_target_property(pic "${target}" POSITION_INDEPENDENT_CODE)
        if(NOT pic AND (type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE"))
            _orv_pch_host(${level} host)
            target_precompile_headers("${target}" REUSE_FROM "${host}")
        else()
            # Position-independent code cannot use a header compiled without it.
            target_precompile_headers("${target}" PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${ORV_PCH_DIR}/${level}.h>")
        endif()
    endforeach()
endfunction()
