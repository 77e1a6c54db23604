# qro_library(<target> [SOURCE_DIRS dir...] [DEPS target...] [TEST_DEPS target...])
# One static library per folder. Sources are every .cpp/.c under the source folders
# (default: common/source and WII/source). Tests in tests/*.cpp become one GoogleTest
# program <target>_tests registered with CTest; benchmarks/*.cpp become <target>_bench. Both link
# the test support of TestSupport/.
# The folder itself and its source folders are public include directories.
function(qro_library target)
  cmake_parse_arguments(Q "" "" "SOURCE_DIRS;DEPS;TEST_DEPS" ${ARGN})
  if(NOT Q_SOURCE_DIRS)
    set(Q_SOURCE_DIRS common/source WII/source)
  endif()
  set(srcs)
  set(incs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d IN LISTS Q_SOURCE_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${found})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${d})
      list(APPEND incs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endif()
  endforeach()
  if(NOT srcs)
    # A library whose sources have not been written yet still links.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${placeholder} "")
    set(srcs ${placeholder})
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${incs} ${PROJECT_SOURCE_DIR}/Platform)
  target_link_libraries(${target} PUBLIC ${Q_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests AND BUILD_TESTING)
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${Q_TEST_DEPS} QroTestSupport GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_options(${target}_tests PRIVATE -Wall -Wextra)
    add_test(NAME ${target} COMMAND ${target}_tests ${QRO_TEST_ARGS_${target}} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QRO_OGRE_PLUGIN_DIR=${QRO_OGRE_PLUGIN_DIR}")
  endif()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
  if(benches AND QRO_BUILD_BENCHMARKS)
    add_executable(${target}_bench ${benches})
    target_link_libraries(${target}_bench PRIVATE ${target} ${Q_TEST_DEPS} QroTestSupport benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  endif()
endfunction()

# qro_optimise_in_debug(<target>...): compiles the targets with -O2 in the debug configuration too
# (debug information and QRO_DEBUG stay). For the code every frame of a headless run passes
# through many times (stand-ins, render system), so that long runs and their tests stay quick.
function(qro_optimise_in_debug)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O2>)
  endforeach()
endfunction()
