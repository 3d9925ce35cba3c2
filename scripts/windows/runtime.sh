# shellcheck shell=bash
# Sourced by the Windows scripts. windows_runtime_dlls prints the mingw-w64
# run-time DLLs every program of the build loads (C++ library, unwinder,
# threads); windows_dll_folders prints the folders of every DLL the programs
# and tests load, for WINEPATH.
windows_runtime_dlls() {
  local dll
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)"
  done
}
windows_dll_folders() {
  local cache=$1 dll
  echo "$cache/qt/bin"
  echo "$cache/sqlite/bin"
  echo "$cache/googletest/bin"
  for dll in $(windows_runtime_dlls); do dirname "$dll"; done | sort -u
}
