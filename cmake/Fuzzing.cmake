# FYEAR_FUZZ=ON (Clang only) compiles everything with libFuzzer's coverage
# instrumentation and adds the fuzz targets of fuzz/ (see fuzz/run). Usually
# together with FYEAR_SANITIZE, so that a fault the input causes is reported
# where it happens.
option(FYEAR_FUZZ "Build the libFuzzer targets of fuzz/ (needs Clang)" OFF)
if(FYEAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FYEAR_FUZZ needs Clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
