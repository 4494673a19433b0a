# Shared helpers for every folder's CMakeLists.txt.

set(ORVEX_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# orvex_library(NAME <target> SOURCES ... [DEPS ...] [STATIC])
# A folder's library; shared unless STATIC is given.
function(orvex_library)
  cmake_parse_arguments(L "STATIC" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(L_STATIC)
    add_library(${L_NAME} STATIC ${L_SOURCES})
  else()
    add_library(${L_NAME} SHARED ${L_SOURCES})
  endif()
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${L_NAME} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  set_target_properties(${L_NAME} PROPERTIES AUTOMOC OFF)
endfunction()

# orvex_tests(NAME <target> SOURCES ... DEPS ...)
# One test executable per folder, run by ctest as one test.
function(orvex_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVEX_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/../shared/fixtures"
    TIMEOUT 900)
endfunction()

# orvex_benchmark(NAME <target> SOURCES ... DEPS ...)
# Built by scripts/test, run only by scripts/bench.
function(orvex_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_compile_options(${B_NAME} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ORVEX_BENCHMARKS ${B_NAME})
endfunction()
