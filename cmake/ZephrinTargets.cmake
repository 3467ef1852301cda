# Shared compile settings and the helpers each module's CMakeLists.txt calls.

add_library(zephrin_options INTERFACE)
target_include_directories(zephrin_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(zephrin_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
  # Determinism: the same inputs give the same state on every build.
  -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(zephrin_options INTERFACE -Wshadow=local)
endif()
# g++ 12 reports false -Wrestrict errors inside std::string at -O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zephrin_options INTERFACE -Wno-restrict)
endif()
if(ZEPHRIN_WERROR)
  target_compile_options(zephrin_options INTERFACE -Werror)
endif()
if(ZEPHRIN_SANITIZE)
  target_compile_options(zephrin_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(zephrin_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZEPHRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEPHRIN_FUZZ needs clang (libFuzzer); use the fuzz preset")
  endif()
  # Every library gets the fuzzer's coverage hooks; only the targets in fuzz/ link its main.
  # clang 14 cannot assemble coroutines with both the coverage hooks and -fsanitize=function
  # ("Cannot represent a difference across sections"), so that one check is left out.
  target_compile_options(zephrin_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-sanitize=function -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
  target_link_options(zephrin_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds every leaf folder under ROOT that holds a CMakeLists.txt, in sorted order.
function(zephrin_add_module_dirs root)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${root})
    return()
  endif()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(file IN LISTS lists)
    get_filename_component(dir ${file} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
  endforeach()
endfunction()

# zephrin_module(NAME [DEPS targets...] [SOURCES extra...])
# A static library of every .cpp in the calling folder (plus SOURCES).
function(zephrin_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT srcs)
  if(srcs OR ARG_SOURCES)
    add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC zephrin_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zephrin_options ${ARG_DEPS})
  endif()
endfunction()

# zephrin_test(NAME [DEPS targets...])
# One GoogleTest executable of every .cpp in the calling folder, registered with CTest.
function(zephrin_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT srcs)
  if(NOT srcs AND NOT ARG_SOURCES)
    return()  # a test folder still being written
  endif()
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zephrin_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZEPHRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "ZEPHRIN_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# zephrin_bench(NAME [DEPS targets...])
function(zephrin_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT srcs)
  if(NOT srcs AND NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zephrin_options ${ARG_DEPS} benchmark::benchmark_main)
endfunction()
