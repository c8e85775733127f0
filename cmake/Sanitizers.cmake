# -DTW_SANITIZE=address: AddressSanitizer (with its leak check) and UndefinedBehaviorSanitizer;
# -DTW_SANITIZE=thread: ThreadSanitizer. Use a build folder of its own for each.
# TW_SANITIZER_OPTIONS is what the tests add to their environment, as one ENVIRONMENT_MODIFICATION
# entry: the options, with the suppressions in cmake/sanitizers/, which cover findings inside Qt
# and system libraries only.
set(TW_SANITIZE "" CACHE STRING "Sanitizers to build with: address (ASan + UBSan) or thread (TSan)")
set_property(CACHE TW_SANITIZE PROPERTY STRINGS "" address thread)

set(TW_SANITIZER_OPTIONS "")
set(suppressions ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
if(TW_SANITIZE STREQUAL "address")
  # Reports stay recoverable so that the suppressions apply; halt_on_error ends the test at the
  # first one that is not suppressed.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(TW_SANITIZER_OPTIONS
    "UBSAN_OPTIONS=set:suppressions=${suppressions}/ubsan.supp:print_stacktrace=1:halt_on_error=1")
elseif(TW_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(TW_SANITIZER_OPTIONS
    "TSAN_OPTIONS=set:suppressions=${suppressions}/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
elseif(NOT TW_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TW_SANITIZE is address, thread or empty, not ${TW_SANITIZE}")
endif()
