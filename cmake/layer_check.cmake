# The layers below the windows link no window target: the configuration
# stops when link/, units/ or discdb/ reach the window layer, the resources,
# the skin kit or Qt, directly or through another target.

# Every target or library name `target` links, directly or through other
# targets.
function(tavrel_link_closure target out)
  set(seen "")
  set(names "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    set(deps "")
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    foreach(d IN LISTS deps)
      # A static library's private dependencies appear as $<LINK_ONLY:x>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
      # Imported targets (Qt's) are seen only in their own folder: kept by
      # name.
      list(APPEND names ${d})
      if(TARGET ${d})
        list(APPEND todo ${d})
      endif()
    endforeach()
  endwhile()
  list(APPEND names ${seen})
  list(REMOVE_DUPLICATES names)
  list(REMOVE_ITEM names ${target})
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Stops the configuration when one of `targets` links a window target.
function(tavrel_check_no_ui)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    tavrel_link_closure(${target} closure)
    foreach(dep IN LISTS closure)
      if(dep MATCHES "^(platform_ui|res|skin|linkdebug|app|mainbar|program)$" OR dep MATCHES "Qt[0-9]")
        message(FATAL_ERROR "${target} links the window target ${dep}; the layers below the windows use "
                            "platform_core only (see docs/architecture.md)")
      endif()
    endforeach()
  endforeach()
endfunction()

# The folder of the source tree `root` a target is defined in (its first
# path component), or "" for a target defined elsewhere.
function(tavrel_target_folder root target out)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  set(folder "")
  if(dir)
    file(RELATIVE_PATH rel ${root} ${dir})
    if(NOT rel MATCHES "^\\.\\." AND NOT rel STREQUAL "")
      string(REGEX REPLACE "/.*$" "" folder "${rel}")
    endif()
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# tavrel_folder_reaches(<root> <folder> <reaches> [<app_callers>])
# What a folder of the source tree reaches, each file read once: into
# <reaches> "folder|how" for every include of another folder's header ("how"
# says "<file> includes a header of <folder>/", the file relative to <root>)
# and for every target defined in the folder and each target it links,
# directly or through others, that is defined in another folder ("<target>
# (<folder>/) links <dep> of <folder>/"); into <app_callers>, when given,
# the files that call the application object (CQuendayApp::Get()).
function(tavrel_folder_reaches root folder reaches_out)
  set(reaches "")
  set(callers "")
  file(GLOB_RECURSE sources LIST_DIRECTORIES false ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH rel ${root} ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/|CQuendayApp::Get\\(\\)")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*$" "\\1" reached "${line}")
        if(NOT reached STREQUAL folder)
          list(APPEND reaches "${reached}|${rel} includes a header of ${reached}/")
        endif()
      else()
        list(APPEND callers "${rel}")
      endif()
    endforeach()
  endforeach()
  if(EXISTS ${root}/${folder}/CMakeLists.txt)
    get_property(targets DIRECTORY ${root}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      tavrel_link_closure(${target} closure)
      foreach(dep IN LISTS closure)
        if(NOT TARGET ${dep})
          continue()
        endif()
        tavrel_target_folder(${root} ${dep} reached)
        if(NOT reached STREQUAL folder)
          list(APPEND reaches "${reached}|${target} (${folder}/) links ${dep} of ${reached}/")
        endif()
      endforeach()
    endforeach()
  endif()
  set(${reaches_out} "${reaches}" PARENT_SCOPE)
  if(ARGC GREATER 3)
    list(REMOVE_DUPLICATES callers)
    set(${ARGV3} "${callers}" PARENT_SCOPE)
  endif()
endfunction()

# The folder an entry of tavrel_folder_reaches reaches, and how.
function(tavrel_split_reach entry folder_out how_out)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} folder)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 how)
  set(${folder_out} "${folder}" PARENT_SCOPE)
  set(${how_out} "${how}" PARENT_SCOPE)
endfunction()

# tavrel_check_folders(ROOT <root> FOLDERS <folder>... FORBIDDEN <folder>...
#                      [NO_APP_OBJECT])
# Stops the configuration when a source file of one of FOLDERS includes a
# header of a FORBIDDEN folder other than its own, or when a target defined
# in one of FOLDERS links a target defined in such a folder, directly or
# through other targets; with NO_APP_OBJECT also when one of their source
# files reaches for the application object (CQuendayApp::Get()) instead of
# the host it is handed. The program stands the feature folders on the
# layers below them so that each can be left out of the build: none reaches
# another, nor the main bar.
function(tavrel_check_folders)
  cmake_parse_arguments(C "NO_APP_OBJECT" "ROOT" "FOLDERS;FORBIDDEN" ${ARGN})
  string(REPLACE ";" ", " named "${C_FORBIDDEN}")
  foreach(folder IN LISTS C_FOLDERS)
    if(NOT IS_DIRECTORY ${C_ROOT}/${folder})
      continue()
    endif()
    tavrel_folder_reaches(${C_ROOT} ${folder} reaches callers)
    if(C_NO_APP_OBJECT AND callers)
      list(GET callers 0 rel)
      message(FATAL_ERROR "${rel} calls CQuendayApp::Get(); a window of ${folder}/ uses the CAppHost it "
                          "is handed when made (app/api/app_host.h, see docs/architecture.md)")
    endif()
    foreach(entry IN LISTS reaches)
      tavrel_split_reach("${entry}" reached how)
      if(reached IN_LIST C_FORBIDDEN)
        message(FATAL_ERROR "${how}; ${folder}/ reaches none of ${named} but its own: move what they share "
                            "into a layer below (see docs/architecture.md)")
      endif()
    endforeach()
  endforeach()
endfunction()

# tavrel_check_floors(ROOT <root> FLOORS <floor>...)
# The folders stand on floors, given from the ground up; a floor is one
# folder or several joined by commas ("mainbar,panes"). Stops the
# configuration when a source file of a folder on a floor includes a header
# of another folder on its own floor or a higher one, or when a target
# defined in such a folder links a target defined in one, directly or
# through other targets: every include and every link runs downhill.
# Folders on no floor (tests, benchmarks) are not looked at.
function(tavrel_check_floors)
  cmake_parse_arguments(C "" "ROOT" "FLOORS" ${ARGN})
  set(folders "")
  set(number 0)
  foreach(floor IN LISTS C_FLOORS)
    math(EXPR number "${number} + 1")
    string(REPLACE "," ";" on_floor "${floor}")
    foreach(folder IN LISTS on_floor)
      list(APPEND folders ${folder})
      set(floor_of_${folder} ${number})
    endforeach()
  endforeach()
  string(REPLACE ";" " < " order "${C_FLOORS}")
  set(rule "a folder reaches only the floors below its own (from the ground: ${order}; see docs/architecture.md)")
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${C_ROOT}/${folder})
      continue()
    endif()
    set(floor ${floor_of_${folder}})
    tavrel_folder_reaches(${C_ROOT} ${folder} reaches)
    foreach(entry IN LISTS reaches)
      tavrel_split_reach("${entry}" reached how)
      if(DEFINED floor_of_${reached} AND NOT floor_of_${reached} LESS floor)
        message(FATAL_ERROR "${how} (floor ${floor_of_${reached}}), not below ${folder}/ (floor ${floor}): ${rule}")
      endif()
    endforeach()
  endforeach()
endfunction()

# tavrel_check_made_of_numbers(ROOT <root> FOLDERS <folder>... TYPE <type>
#                              WHAT <words> NAMED <example> FROM <converter>
#                              CONVERTER <file>)
# A value of TYPE (an enum class) is named in code (NAMED: an example) and
# made of a number only where that number is read, through FROM. Stops the
# configuration when a source file of FOLDERS makes one of a number
# anywhere but in CONVERTER (the file relative to <root>): a cast to TYPE,
# a TYPE built from a literal or value-initialised (the value 0), or a
# literal or a named constant handed to FROM (kPaused: a number under a
# name of its own, where the type's own names belong). A const member
# function of the type's name (`int DisplayMode() const`, another thing's
# mode) makes none.
function(tavrel_check_made_of_numbers)
  cmake_parse_arguments(C "" "ROOT;TYPE;WHAT;NAMED;FROM;CONVERTER" "FOLDERS" ${ARGN})
  # The type's name stands alone, not called as a member: CurrentPlayState()
  # and player.PlayState() make no PlayState of nothing, nor does the
  # function type std::function<PlayState()>.
  set(pattern "static_cast<[ \t]*${C_TYPE}[ \t]*>|(^|[^A-Za-z0-9_.><])${C_TYPE}[ \t]*[({][ \t]*(-?[0-9]|[)}])")
  string(APPEND pattern "|(^|[^A-Za-z0-9_])${C_FROM}[ \t]*\\([ \t]*(-?[0-9]|k[A-Z0-9])")
  foreach(folder IN LISTS C_FOLDERS)
    if(NOT IS_DIRECTORY ${C_ROOT}/${folder})
      continue()
    endif()
    file(GLOB_RECURSE sources LIST_DIRECTORIES false ${C_ROOT}/${folder}/*.h ${C_ROOT}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH rel ${C_ROOT} ${source})
      if(rel STREQUAL C_CONVERTER)
        continue()
      endif()
      file(STRINGS ${source} lines REGEX "${pattern}")
      list(FILTER lines EXCLUDE REGEX "(^|[^A-Za-z0-9_.>])${C_TYPE}[ \t]*\\(\\)[ \t]*const")
      if(lines)
        list(GET lines 0 line)
        string(STRIP "${line}" line)
        message(FATAL_ERROR "${rel} makes a ${C_WHAT} of a number (\"${line}\"); name it (${C_NAMED}), and "
                            "turn a number from the stereo or a stored file into one through ${C_FROM} "
                            "(${C_CONVERTER}) where it is read")
      endif()
    endforeach()
  endforeach()
endfunction()

# tavrel_check_slot_numbers(ROOT <root> FOLDERS <folder>... CONVERTER <file>)
# A function slot is a FunctionSlot (units/source_type.h); code names it
# (slot::kCd), and a number off the wire or out of a stored file becomes a
# slot once, through SlotFromNumber, where it is read.
function(tavrel_check_slot_numbers)
  cmake_parse_arguments(C "" "ROOT;CONVERTER" "FOLDERS" ${ARGN})
  tavrel_check_made_of_numbers(ROOT ${C_ROOT} FOLDERS ${C_FOLDERS} TYPE FunctionSlot WHAT "function slot"
                               NAMED "slot::kCd" FROM SlotFromNumber CONVERTER ${C_CONVERTER})
endfunction()
