# A build of one's own on a machine without GoogleTest and Google Benchmark: configured with the
# tests off and both packages out of reach, it must configure and build the programs and the
# window module, and nothing that needs either package.
# cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCOMPILER=... -P plain_build.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
          "-DCMAKE_CXX_COMPILER=${COMPILER}" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the plain build does not configure")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" -j 2 RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the plain build does not build")
endif()
foreach(made tolvane velmira necview_window.so)
  if(NOT EXISTS "${BINARY}/${made}")
    message(FATAL_ERROR "the plain build made no ${made}")
  endif()
endforeach()
foreach(left_out tests/unit_tests bench/deck_bench)
  if(EXISTS "${BINARY}/${left_out}")
    message(FATAL_ERROR "the plain build made ${left_out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${BINARY}")
