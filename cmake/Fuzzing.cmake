# -DTW_FUZZ=ON: the libFuzzer harnesses in fuzz/, in a build folder of their own configured with
# clang (CC=clang CXX=clang++; libFuzzer comes with Debian's clang). Everything is then built with
# AddressSanitizer and UndefinedBehaviorSanitizer (TW_SANITIZE=address) and with libFuzzer's
# coverage, so that a harness sees the branches of the layer libraries it drives.
option(TW_FUZZ "Build the libFuzzer harnesses in fuzz/ (needs clang)" OFF)
if(TW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TW_FUZZ needs clang: configure a fresh build folder with CC=clang CXX=clang++")
  endif()
  set(TW_SANITIZE address CACHE STRING "Sanitizers to build with: address (ASan + UBSan) or thread (TSan)" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
