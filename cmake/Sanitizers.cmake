# FYEAR_SANITIZE=ON builds everything, tests included, with AddressSanitizer
# and UndefinedBehaviorSanitizer; any report stops the program that made it.
option(FYEAR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(FYEAR_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "FYEAR_SANITIZE needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
