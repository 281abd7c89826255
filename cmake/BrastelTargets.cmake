# Helpers shared by every layer's CMakeLists.txt.

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# brastel_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One test program = one CTest entry; GoogleTest prints the failing cases.
function(brastel_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# brastel_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks are their own programs, run by `make bench`, never by CTest.
function(brastel_add_benchmark name)
    if(BRASTEL_SANITIZE OR NOT benchmark_FOUND)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    set_property(GLOBAL APPEND PROPERTY BRASTEL_BENCHMARKS ${name})
endfunction()

# Defines the `bench` target that builds and runs every registered benchmark in turn.
function(brastel_finish_benchmarks)
    get_property(benchmarks GLOBAL PROPERTY BRASTEL_BENCHMARKS)
    set(commands)
    foreach(b IN LISTS benchmarks)
        list(APPEND commands COMMAND $<TARGET_FILE:${b}>)
    endforeach()
    if(NOT commands)
        set(commands COMMAND ${CMAKE_COMMAND} -E echo "No benchmarks yet.")
    endif()
    add_custom_target(bench ${commands} DEPENDS ${benchmarks} USES_TERMINAL VERBATIM)
endfunction()
