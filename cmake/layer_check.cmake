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
      if(dep MATCHES "^(platform_ui|res|skin|linkdebug|app|app_frame|mainbar)$" OR dep MATCHES "Qt[0-9]")
        message(FATAL_ERROR "${target} links the window target ${dep}; the layers below the windows use "
                            "platform_core only (see docs/architecture.md)")
      endif()
    endforeach()
  endforeach()
endfunction()
