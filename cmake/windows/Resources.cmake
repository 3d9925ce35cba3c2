# The Windows programs' identity: fyear_windows_resources(TARGET DESCRIPTION
# [MESSAGES]) gives TARGET a version resource (product, version, company,
# description) and the program's icon, drawn at build time from
# packaging/fyear.svg (rsvg-convert, then icotool: Debian's librsvg2-bin and
# icoutils). MESSAGES adds the Event Log's message table, so that the
# program's own file can be its event source's message file.
# FYEAR_WINDOWS_ICON is the icon, for the installer too.
find_program(FYEAR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(FYEAR_ICOTOOL icotool REQUIRED)
find_program(FYEAR_WINDMC NAMES x86_64-w64-mingw32-windmc windmc REQUIRED)

set(FYEAR_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows/fyear.ico)
set(fyear_icon_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/windows/fyear-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/windows
    COMMAND ${FYEAR_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/packaging/fyear.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/fyear.svg VERBATIM)
  list(APPEND fyear_icon_pngs ${png})
endforeach()
# The largest size is kept as PNG inside the icon, as Windows' own are.
list(POP_BACK fyear_icon_pngs largest)
add_custom_command(OUTPUT ${FYEAR_WINDOWS_ICON}
  COMMAND ${FYEAR_ICOTOOL} -c -o ${FYEAR_WINDOWS_ICON} ${fyear_icon_pngs} -r ${largest}
  DEPENDS ${fyear_icon_pngs} ${largest} VERBATIM)
set(FYEAR_EVENT_MESSAGES ${PROJECT_BINARY_DIR}/windows/messages_MSG00409.bin)
add_custom_command(OUTPUT ${FYEAR_EVENT_MESSAGES}
  COMMAND ${FYEAR_WINDMC} -b -r ${PROJECT_BINARY_DIR}/windows -h ${PROJECT_BINARY_DIR}/windows
          ${PROJECT_SOURCE_DIR}/cmake/windows/messages.mc
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/windows/messages.mc VERBATIM)
# Made once here, before any program's resources are compiled.
add_custom_target(fyear_windows_resource_files ALL DEPENDS ${FYEAR_WINDOWS_ICON} ${FYEAR_EVENT_MESSAGES})

function(fyear_windows_resources target)
  cmake_parse_arguments(ARG "MESSAGES" "DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  set(FYEAR_RC_NAME ${target})
  set(FYEAR_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  set(FYEAR_RC_FILE "$<TARGET_FILE_NAME:${target}>")
  set(FYEAR_RC_MINOR ${PROJECT_VERSION_MINOR})
  set(FYEAR_RC_PATCH ${PROJECT_VERSION_PATCH})
  if(NOT FYEAR_RC_MINOR)
    set(FYEAR_RC_MINOR 0)
  endif()
  if(NOT FYEAR_RC_PATCH)
    set(FYEAR_RC_PATCH 0)
  endif()
  if(type STREQUAL "EXECUTABLE")
    set(FYEAR_RC_FILETYPE VFT_APP)
    set(FYEAR_RC_EXTRA "1 ICON \"${FYEAR_WINDOWS_ICON}\"")
  else()
    set(FYEAR_RC_FILETYPE VFT_DLL)
    set(FYEAR_RC_EXTRA "")
  endif()
  set(depends ${FYEAR_WINDOWS_ICON})
  if(ARG_MESSAGES)
    string(APPEND FYEAR_RC_EXTRA "\n1 MESSAGETABLE \"${FYEAR_EVENT_MESSAGES}\"")
    list(APPEND depends ${FYEAR_EVENT_MESSAGES})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/fyear.rc.in ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} fyear_windows_resource_files)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
