# Compiler settings shared by every target: warnings, ccache and sanitizers.

# ccache, when present. The base directory is the source root and the directory
# is not hashed, so a clean clone built in another folder hits the same cache.
find_program(ORV_CCACHE ccache)
if(ORV_CCACHE)
    set(_launcher ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=include_file_ctime,include_file_mtime,time_macros,pch_defines
        ${ORV_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
endif()

# LLVM's linker, when present: it links a test program in about a quarter
# of the time GNU ld takes (scripts/packages.txt installs it).
find_program(ORV_LLD ld.lld)
if(ORV_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" ORV_LINKS_WITH_LLD)
    if(ORV_LINKS_WITH_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

add_compile_options(-Wall -Wextra)
# CI's build (scripts/test.sh) turns every warning into an error. Every C++
# target of the tree is the project's own (third_party/ holds only the
# editor page's scripts), and Qt's headers come in as system headers, whose
# warnings the compiler keeps to itself.
if(ORV_WERROR)
    add_compile_options(-Werror)
endif()
# Debug information would make every object several times larger; tests only
# need line numbers from a backtrace.
string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
add_compile_definitions(
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DEPRECATED_WARNINGS_SINCE=0x050F00)

# Programs run at build time (the picture and pinyin generators) are built
# with the sanitizer too, but what they report is Qt's, not ours: Qt's own
# leaks would end an AddressSanitizer build, its unseen locks fail a
# ThreadSanitizer one. They run through ORV_TOOL_LAUNCHER, which turns the
# reports off for them (COMMAND ${ORV_TOOL_LAUNCHER} $<TARGET_FILE:tool> ...).
set(ORV_TOOL_LAUNCHER "")
if(ORV_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    set(ORV_TOOL_LAUNCHER ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
elseif(ORV_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    set(ORV_TOOL_LAUNCHER ${CMAKE_COMMAND} -E env TSAN_OPTIONS=report_bugs=0)
elseif(ORV_SANITIZE)
    message(FATAL_ERROR "ORV_SANITIZE must be address, thread or empty")
endif()
