# The binaries are hardened as Debian builds its packages: every symbol bound
# when the program starts and the relocation tables read-only after that (full
# RELRO), and in optimized builds the stack protector and, without the
# sanitizers, the checked string and memory functions (these need optimization:
# without it the C library warns, and warnings fail the build). The packaging
# strips the compilers' .comment notes from what it installs
# (packaging/CMakeLists.txt).
if(NOT MSVC AND NOT APPLE AND NOT WIN32)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  set(optimized $<NOT:$<CONFIG:Debug>>)
  add_compile_options($<${optimized}:-fstack-protector-strong>)
  if(NOT FYEAR_SANITIZE AND NOT FYEAR_FUZZ)
    add_compile_definitions($<${optimized}:_FORTIFY_SOURCE=2>)
  endif()
  unset(optimized)
endif()
