# Build settings and helpers shared by every module.

if(ZORVEX_ASAN AND ZORVEX_TSAN)
  message(FATAL_ERROR "ZORVEX_ASAN and ZORVEX_TSAN cannot be combined")
endif()

set(ZORVEX_SANITIZER_FLAGS "")
if(ZORVEX_ASAN)
  set(ZORVEX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ZORVEX_TSAN)
  set(ZORVEX_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(ZORVEX_SANITIZER_FLAGS)
  add_compile_options(${ZORVEX_SANITIZER_FLAGS})
  add_link_options(${ZORVEX_SANITIZER_FLAGS})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 reports false -Wrestrict warnings inside std::string at -O2 and above
# (GCC bug 105329); they say nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(ZORVEX_WERROR)
  add_compile_options(-Werror)
endif()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
if(ZORVEX_BENCH)
  find_package(benchmark REQUIRED)
endif()

# zorvex_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS module])
# Builds one GoogleTest executable and registers each of its tests with CTest, labelled with its top-level
# module. LABELS, when given, must be that module's name (a test cannot carry another label).
function(zorvex_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # gtest_discover_tests splits list values at semicolons, so each variable is
  # passed through a property of its own.
  set(props ENVIRONMENT "ZORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
            ENVIRONMENT_MODIFICATION "ZORVEX_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
  # Every test carries one label, its top-level module (host, link, server,
  # ...): gtest_discover_tests cannot pass a list of labels. Each module also
  # has a target that builds all of its tests, so that a second build
  # (ThreadSanitizer) can build and run just some modules.
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" module "${rel}")
  if(module STREQUAL "")
    set(module "root")
  endif()
  if(T_LABELS AND NOT T_LABELS STREQUAL module)
    message(FATAL_ERROR "zorvex_test(${name}): LABELS ${T_LABELS} is not its module's label ${module}")
  endif()
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zorvex_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  list(APPEND props LABELS ${module})
  if(NOT TARGET zorvex_tests_${module})
    add_custom_target(zorvex_tests_${module})
  endif()
  add_dependencies(zorvex_tests_${module} ${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()

# zorvex_bench(NAME SOURCES a.cpp LIBS lib1)
# Builds one Google Benchmark executable; benchmarks are built with the
# project but never run by CTest.
function(zorvex_bench name)
  if(NOT ZORVEX_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
