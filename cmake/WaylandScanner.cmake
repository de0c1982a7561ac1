# Generates the header and glue code of a Wayland protocol description at
# build time and adds them to TARGET: a client's, or with SERVER as the
# third argument a compositor's (the tests' stand-in one).
enable_language(C)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(hr_wayland_protocol target xml)
  set(side client)
  if(ARGV2 STREQUAL "SERVER")
    set(side server)
  endif()
  get_filename_component(name ${xml} NAME_WE)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-${side}-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header}
    COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${header}
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${header} ${code})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
