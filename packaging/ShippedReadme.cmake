# Writes the README as the package ships it (cmake -P, with SOURCE, OUTPUT and
# SHIPPED, the relative paths the package installs beside it, separated by commas): a link or an
# image whose target the package does not ship is taken out, the link's text
# staying with a note that the file is in the source tree, so that the
# installed documentation links only what is installed. The developers' parts,
# each between the lines <!-- developers --> and <!-- /developers -->, are left
# out: an operator reading the installed copy has no source tree to build.
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE}" text)
string(REPLACE "," ";" SHIPPED "${SHIPPED}")
string(REGEX REPLACE "<!-- developers -->\n([^<]|<[^!]|<![^-])*<!-- /developers -->\n" "" text "${text}")
string(REGEX MATCHALL "!?\\[[^]\n]*\\]\\([^)\n]*\\)" links "${text}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
  string(REGEX REPLACE "^!?\\[([^]\n]*)\\]\\(([^)\n]*)\\)$" "\\1" label "${link}")
  string(REGEX REPLACE "^!?\\[([^]\n]*)\\]\\(([^)\n]*)\\)$" "\\2" target "${link}")
  string(REGEX REPLACE "#.*$" "" file "${target}")
  if(target MATCHES "^[a-z]+:" OR target MATCHES "^#" OR file IN_LIST SHIPPED)
    continue()
  endif()
  if(link MATCHES "^!")
    # An image line goes whole, with the blank line after it.
    string(REPLACE "${link}\n\n" "" text "${text}")
    string(REPLACE "${link}" "" text "${text}")
  else()
    string(REPLACE "${link}" "${label} (in fyear's source tree)" text "${text}")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${text}")
