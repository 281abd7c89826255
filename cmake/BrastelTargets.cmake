# Helpers shared by every layer's CMakeLists.txt.

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# brastel_export_headers(<target> <name> [FOLDER <folder>])
# Gives <target> an include root that holds only <folder> (default: the current source
# folder) under the name <name>, so users write "<name>/unit.h". A layer can then reach only
# the headers of the libraries it links, and two layers may both have a unit of one name.
# A layer's helpers for other layers' tests live in its folder "testing/" and are exported
# by its library <layer>_testing under that name: "os_testing/temp_folder.h".
function(brastel_export_headers target name)
    cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
    if(NOT EXISTS ${root}/${name})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${ARG_FOLDER} ${root}/${name} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# brastel_export_files(<target> <name> FILES <paths below the current source folder...>)
# Gives <target> an include root that holds only the named headers, each as "<name>/<path>":
# a library made of a few files of a layer's folder exports those and none of the layer's
# others, under the layer's own include names. The root is made again at each configure, so
# a header taken off the list is gone from it.
function(brastel_export_files target name)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    file(REMOVE_RECURSE ${root})
    foreach(file ${ARG_FILES})
        get_filename_component(folder ${root}/${name}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${root}/${name}/${file} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# Seconds a test program may run before CTest ends it as failed, so a hang fails the run in
# minutes. Sanitized builds run several times slower.
if(BRASTEL_SANITIZE OR BRASTEL_TSAN)
    set(BRASTEL_TEST_TIMEOUT 900)
else()
    set(BRASTEL_TEST_TIMEOUT 300)
endif()

# brastel_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                  [ENVIRONMENT <VAR=value...>] [SHARDS <n>])
# One test program = one CTest entry under BRASTEL_TEST_TIMEOUT; GoogleTest prints the
# failing cases. A long program is run as SHARDS entries <name>-shard<i> instead, each
# with every n-th of its cases (GoogleTest's own sharding), so that they run side by side;
# CTest starts them before the short programs. The ThreadSanitizer build registers only the programs listed in
# BRASTEL_TSAN_TESTS and leaves the others out of its default target; the listed ones are in
# it also from a layer that is not (BRASTEL_TSAN_PARTIAL_LAYERS).
function(brastel_add_test name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    if(BRASTEL_TSAN AND NOT name IN_LIST BRASTEL_TSAN_TESTS)
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    else()
        add_executable(${name} ${ARG_SOURCES})
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL FALSE)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    # A test program's own code is compiled lighter than the libraries it checks (they keep
    # their optimisation): the assertion templates compile in two thirds of the time. A Debug
    # build keeps its full debug information for the debugger.
    if(NOT BRASTEL_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${name} PRIVATE -O1 -g1)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(BRASTEL_TSAN AND NOT name IN_LIST BRASTEL_TSAN_TESTS)
        return()
    endif()
    # A wait without a held input that no test's own report catches goes to the error output
    # and fails the program (vcl/held_input.h).
    set(environment BRASTEL_UNHELD_PASS_REPORT=/dev/stderr ${ARG_ENVIRONMENT})
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
        brastel_register_test(${name} ${name} "${environment}" "${ARG_LABELS}" 0)
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        math(EXPR number "${shard} + 1")
        brastel_register_test(${name}-shard${number} ${name}
            "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" "${ARG_LABELS}"
            ${BRASTEL_COST_PART})
    endforeach()
endfunction()

# CTest starts the entries of higher cost first. A long program's parts come first; then the
# programs that draw with the software renderer (label gl), so that few still run when the
# whole program's smoke runs come, which draw on every core too; then the smoke runs
# (chess/shell), one at a time, while the rest run beside them.
set(BRASTEL_COST_PART 1000)
set(BRASTEL_COST_DRAWING 500)
set(BRASTEL_COST_SMOKE 100)

# One CTest entry that runs <program> in its folder's tests/ with the environment and labels,
# and a cost (0, or one of the costs above).
function(brastel_register_test test program environment labels cost)
    if(cost EQUAL 0 AND "gl" IN_LIST labels)
        set(cost ${BRASTEL_COST_DRAWING})
    endif()
    add_test(NAME ${test} COMMAND ${program} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set_tests_properties(${test} PROPERTIES TIMEOUT ${BRASTEL_TEST_TIMEOUT} ENVIRONMENT "${environment}")
    if(labels)
        set_tests_properties(${test} PROPERTIES LABELS "${labels}")
    endif()
    if(cost GREATER 0)
        set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
endfunction()

# brastel_add_source_check(<check> <folder>)
# A check of the sources in scripts/<check>.py: CTest runs it on <folder> as <check>_test,
# and the check's own test on small trees, scripts/<check>_test.py, as <check>_check_test.
# The ThreadSanitizer build, which makes only the threaded programs, leaves both out.
function(brastel_add_source_check check folder)
    if(BRASTEL_TSAN)
        return()
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME ${check}_test COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/${check}.py ${folder})
    add_test(NAME ${check}_check_test COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/${check}_test.py)
endfunction()

# brastel_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks are their own programs, run by `make bench`, never by CTest.
function(brastel_add_benchmark name)
    if(BRASTEL_SANITIZE OR BRASTEL_TSAN OR NOT benchmark_FOUND)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    set_property(GLOBAL APPEND PROPERTY BRASTEL_BENCHMARKS ${name})
endfunction()

# brastel_add_bench_script(<name> COMMAND <command...> DEPENDS <targets...>)
# A benchmark that is not a Google Benchmark program (the whole game on a virtual display):
# `make bench` runs it after the programs, never CTest.
function(brastel_add_bench_script name)
    if(BRASTEL_SANITIZE OR BRASTEL_TSAN)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "COMMAND;DEPENDS" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY BRASTEL_BENCH_SCRIPTS ${name})
    set_property(GLOBAL PROPERTY BRASTEL_BENCH_SCRIPT_${name} ${ARG_COMMAND})
    set_property(GLOBAL APPEND PROPERTY BRASTEL_BENCH_SCRIPT_DEPENDS ${ARG_DEPENDS})
endfunction()

# Defines the `bench` target that builds and runs every registered benchmark in turn. The
# programs run without a display: the framework's windows are offscreen, GL is surfaceless.
function(brastel_finish_benchmarks)
    get_property(benchmarks GLOBAL PROPERTY BRASTEL_BENCHMARKS)
    get_property(scripts GLOBAL PROPERTY BRASTEL_BENCH_SCRIPTS)
    get_property(script_depends GLOBAL PROPERTY BRASTEL_BENCH_SCRIPT_DEPENDS)
    set(commands)
    foreach(b IN LISTS benchmarks)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${b}>)
    endforeach()
    foreach(script IN LISTS scripts)
        get_property(command GLOBAL PROPERTY BRASTEL_BENCH_SCRIPT_${script})
        list(APPEND commands COMMAND ${command})
    endforeach()
    if(NOT commands)
        set(commands COMMAND ${CMAKE_COMMAND} -E echo "No benchmarks yet.")
    endif()
    add_custom_target(bench ${commands} DEPENDS ${benchmarks} ${script_depends} USES_TERMINAL VERBATIM)
endfunction()
