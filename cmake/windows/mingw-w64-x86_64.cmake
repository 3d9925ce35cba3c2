# Cross-compiles for 64-bit Windows with Debian's mingw-w64 posix toolchain
# (its threads are what std::thread needs). Used twice: scripts/windows/build-deps.sh
# copies it into the dependency cache to build Qt, SQLite and GoogleTest there
# (Qt remembers the absolute path of the toolchain it was built with, so that copy
# stays beside the Qt that names it), and scripts/windows/build.sh hands this file to
# the program's own build. FYEAR_WINDOWS_DEPS names the cache; when it is not given,
# the cache this file sits in (its copy) or the default cache is used.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_fyear_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_fyear_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_fyear_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_fyear_triple}-windres)
set(CMAKE_AR ${_fyear_triple}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${_fyear_triple}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

if(NOT FYEAR_WINDOWS_DEPS)
  if(DEFINED ENV{FYEAR_WINDOWS_DEPS})
    set(FYEAR_WINDOWS_DEPS "$ENV{FYEAR_WINDOWS_DEPS}")
  elseif(EXISTS "${CMAKE_CURRENT_LIST_DIR}/qt")
    set(FYEAR_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(FYEAR_WINDOWS_DEPS "$ENV{XDG_CACHE_HOME}/fyear-windows")
  else()
    set(FYEAR_WINDOWS_DEPS "$ENV{HOME}/.cache/fyear-windows")
  endif()
endif()
# Try-compile projects see the same cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FYEAR_WINDOWS_DEPS)

# The cross-built libraries first, then the toolchain's own sysroot; programs
# (moc, uic, rcc) come from the host.
set(CMAKE_FIND_ROOT_PATH
    "${FYEAR_WINDOWS_DEPS}/qt" "${FYEAR_WINDOWS_DEPS}/sqlite" "${FYEAR_WINDOWS_DEPS}/googletest"
    /usr/${_fyear_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools run on the host: Debian's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "host Qt")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "host Qt's CMake packages")
# Tests run under Wine: scripts/windows/build.sh names the emulator
# (scripts/windows/wine-run.sh).
