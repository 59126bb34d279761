# Compiler settings shared by every target of the project.

# The project's own options, on an interface target that each of our targets links
# (rescuers_warnings below), so that code from elsewhere built in the same tree (GoogleTest from
# its source) keeps its own.
add_library(rescuers_options INTERFACE)

# Floating point: the results are fixed to the last digit, so no contraction into fused
# multiply-adds and no fast-math reassociation anywhere.
target_compile_options(rescuers_options INTERFACE -ffp-contract=off -fno-fast-math)

# No folder of the machine that built it reaches a file: the source and build folders are
# written as "." and "build" wherever the compiler would write them (debug information, __FILE__),
# so that the same source gives the same bytes in any folder (also the GNU build ID, a hash of
# them all). GCC takes the last matching map first: a build folder inside the source becomes
# "build", not "./build/...".
target_compile_options(rescuers_options INTERFACE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                                                  "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
# A cross build reads its headers from a folder that holds the other machine's packages
# unpacked: they are written as that machine has them ("/usr/include/..."), wherever the folder
# lies (given last, so that it wins over the source folder's map when it lies inside it).
if(CMAKE_SYSROOT)
    target_compile_options(rescuers_options INTERFACE "-ffile-prefix-map=${CMAKE_SYSROOT}=")
endif()
# A Windows program carries its link time in its header unless told not to.
if(MINGW)
    target_link_options(rescuers_options INTERFACE -Wl,--no-insert-timestamp)
endif()

# Deprecated Qt API is a compile error, and every connect names its context object.
target_compile_definitions(rescuers_options INTERFACE QT_DISABLE_DEPRECATED_UP_TO=0x060200
                                                      QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)

# Debian's default hardening for optimised builds: stack protection and the checked variants of
# the C library's string and memory functions. (Binding every symbol at start-up is not among
# Debian's defaults, and it would slow each start of the window: it stays off.) Emscripten's C
# library has neither: WebAssembly keeps return addresses out of reach of memory anyway.
if(NOT RESCUERS_SANITIZE AND NOT RESCUERS_BUILD_FUZZERS AND NOT EMSCRIPTEN)
    target_compile_options(rescuers_options INTERFACE -fstack-protector-strong)
    target_compile_definitions(rescuers_options INTERFACE
                               $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    # mingw-w64 keeps the guard and the checked functions in libssp, which the driver links
    # only when it sees the option at link time.
    if(MINGW)
        target_link_options(rescuers_options INTERFACE -fstack-protector-strong)
    endif()
endif()

# The sanitizers and the fuzzers' coverage stay on the whole build, as its type does: every
# object compiled in it (GoogleTest's too, when built from its source) and every program linked
# in it is instrumented, and no target can miss them.
if(RESCUERS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing: every library is instrumented for libFuzzer's coverage and runs under AddressSanitizer
# and UndefinedBehaviorSanitizer; only the fuzz targets link libFuzzer itself (fuzz/).
if(RESCUERS_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "RESCUERS_BUILD_FUZZERS needs clang (libFuzzer): use the fuzz preset")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The headers of one folder of ours, as "<folder>/File.h", and no other folder's:
#   rescuers_headers(target PUBLIC|PRIVATE|INTERFACE folder)
# The include path is a folder of the build tree that holds a single link, named as <folder>,
# to the source folder. So a target reaches a layer's headers only by linking its library, and
# scripts/check_includes.py keeps the includes themselves to the layers' order.
function(rescuers_headers target scope folder)
    string(REPLACE "/" "-" root "${folder}")
    set(root ${PROJECT_BINARY_DIR}/include/${root})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Every target of ours: the project's options and the warnings (not for third-party code).
function(rescuers_warnings target)
    target_link_libraries(${target} PRIVATE rescuers_options)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor
                                             -Woverloaded-virtual -Wnull-dereference)
    if(RESCUERS_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A GoogleTest program whose cases CTest lists one by one.
#   rescuers_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [PREFIX prefix] [QT])
# QT tests run on the offscreen platform with the shared main that makes the Qt application
# (tests/support); the others get GoogleTest's own main and no application. PREFIX goes before
# each case's name in CTest, for a second build of the same cases.
function(rescuers_add_test)
    cmake_parse_arguments(ARG "QT" "NAME;PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    rescuers_warnings(${ARG_NAME})
    # The headers shared by the tests of every layer, and those of its own layer's tests
    # (tests/<layer>).
    rescuers_headers(${ARG_NAME} PRIVATE tests/support)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "^tests/[^/]+" AND NOT CMAKE_MATCH_0 STREQUAL "tests/support")
        rescuers_headers(${ARG_NAME} PRIVATE ${CMAKE_MATCH_0})
    endif()
    # The examples that tests of every layer share (tests/support/ExampleLines.h).
    target_compile_definitions(${ARG_NAME} PRIVATE
        RESCUERS_EXAMPLE_LINES="${PROJECT_SOURCE_DIR}/tests/data/example_lines.txt")
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    set(env "")
    if(ARG_QT)
        target_link_libraries(${ARG_NAME} PRIVATE rescuers_qt_test_main)
        set(env "QT_QPA_PLATFORM=offscreen")
    else()
        target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
        if(WIN32)
            # A test program without Qt links the compiler's runtime in, so that it runs on its
            # own under Wine or Windows, with no DLL of the compiler beside it or on a path.
            target_link_options(${ARG_NAME} PRIVATE -static)
        endif()
    endif()
    # Under an emulator the first listing may wait while Wine makes its prefix.
    set(discovery_timeout 60)
    if(CMAKE_CROSSCOMPILING)
        set(discovery_timeout 300)
    endif()
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout}
                         TEST_PREFIX "${ARG_PREFIX}" PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${env}")
endfunction()

# At the end of configuring, every target of ours that compiles must have the project's options:
# each gets them through rescuers_warnings, and one that does not stops the configuration.
# Every target of the project's own folders, below `folder`, into `out`.
function(rescuers_project_targets out folder)
    get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder ${subfolders})
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subfolder} ours)
        if(ours)
            rescuers_project_targets(below ${subfolder})
            list(APPEND found ${below})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(rescuers_check_options)
    rescuers_project_targets(targets ${PROJECT_SOURCE_DIR})
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           AND NOT "rescuers_options" IN_LIST libraries)
            message(FATAL_ERROR "${target} lacks the project's options: call rescuers_warnings(${target})")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL rescuers_check_options)

# moc's files include their header by its path relative to the build folder, which would carry
# where the build folder lies beside the source into the program: they include it by its full
# path instead, which the compiler writes as "./<folder>/<header>" (-ffile-prefix-map above).
function(rescuers_moc_full_paths)
    rescuers_project_targets(targets ${PROJECT_SOURCE_DIR})
    foreach(target ${targets})
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            get_target_property(source_dir ${target} SOURCE_DIR)
            set_property(TARGET ${target} APPEND PROPERTY AUTOMOC_MOC_OPTIONS -p ${source_dir})
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL rescuers_moc_full_paths)
