# The documentation's shape: every folder of the source tree that holds code
# (C++ sources and headers, Python, shell or CMake scripts, a CMakeLists.txt)
# has a README.md, and the architecture note, a map that points to those
# READMEs, stays under its size limit.
#
#   cmake -DROOT=<source tree> -DNOTE_LIMIT_BYTES=<n> -P folder_readmes.cmake
#
# Skipped at the top of the tree: hidden folders (.git, .cache) and build
# folders (build*, or any folder holding a CMakeCache.txt). Folders of data
# alone (corpora, fixtures, the installation medium) need no README.
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT must name the source tree (got \"${ROOT}\")")
endif()
if(NOT NOTE_LIMIT_BYTES MATCHES "^[0-9]+$")
  message(FATAL_ERROR "NOTE_LIMIT_BYTES must be a number of bytes")
endif()

set(code_patterns *.cpp *.h *.py *.sh *.cmake CMakeLists.txt)
set(note docs/architecture.md)

# The folders to look at: the top and every folder below its own top-level
# folders, relative to ROOT ("." for the top).
set(folders ".")
file(GLOB top_entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(entry IN LISTS top_entries)
  if(NOT IS_DIRECTORY "${ROOT}/${entry}" OR entry MATCHES "^(\\.|build)"
     OR EXISTS "${ROOT}/${entry}/CMakeCache.txt")
    continue()
  endif()
  list(APPEND folders "${entry}")
  file(GLOB_RECURSE below LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/${entry}/*")
  foreach(path IN LISTS below)
    if(IS_DIRECTORY "${ROOT}/${path}")
      list(APPEND folders "${path}")
    endif()
  endforeach()
endforeach()

set(problems "")
foreach(folder IN LISTS folders)
  set(globs "")
  foreach(pattern IN LISTS code_patterns)
    list(APPEND globs "${ROOT}/${folder}/${pattern}")
  endforeach()
  file(GLOB code LIST_DIRECTORIES false ${globs})
  if(code AND NOT EXISTS "${ROOT}/${folder}/README.md")
    list(GET code 0 example)
    get_filename_component(example "${example}" NAME)
    list(APPEND problems "${folder}: no README.md (it holds ${example})")
  endif()
endforeach()

if(NOT EXISTS "${ROOT}/${note}")
  list(APPEND problems "${note}: missing")
else()
  file(SIZE "${ROOT}/${note}" note_bytes)
  if(note_bytes GREATER_EQUAL NOTE_LIMIT_BYTES)
    list(APPEND problems "${note}: ${note_bytes} bytes, must stay under ${NOTE_LIMIT_BYTES} (detail goes to the folders' README.md)")
  endif()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "folder documentation:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "folder documentation: ${count} folders looked at, ${note} ${note_bytes} bytes")
