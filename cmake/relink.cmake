# The LGPL asks that a program linked statically with the C library can be linked anew
# against another one: the viewer's own objects in one archive (without debugging data),
# with a README that says how.
set(viewer_objects $<TARGET_OBJECTS:viewer_main>)
foreach(folder ${VELUMAR_FOLDERS})
  get_target_property(type ${folder} TYPE)
  if(NOT folder STREQUAL "generator" AND NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND viewer_objects $<TARGET_OBJECTS:${folder}>)
  endif()
endforeach()
set(RELINK_ARCHIVE ${CMAKE_BINARY_DIR}/relink/velumar-viewer.a)
add_custom_command(
  OUTPUT ${RELINK_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${RELINK_ARCHIVE}
  COMMAND ${CMAKE_AR} rcs ${RELINK_ARCHIVE} ${viewer_objects}
  COMMAND ${CMAKE_OBJCOPY} --strip-debug ${RELINK_ARCHIVE}
  DEPENDS velumar-viewer
  COMMENT "Collecting the viewer's object files for relinking"
  COMMAND_EXPAND_LISTS VERBATIM)
add_custom_target(relink_archive ALL DEPENDS ${RELINK_ARCHIVE})
# The README's link command: a cross build's archive is linked with that cross compiler (or
# with g++ on a machine of its architecture).
if(CMAKE_CROSSCOMPILING)
  set(VELUMAR_RELINK_CXX ${CMAKE_LIBRARY_ARCHITECTURE}-g++)
else()
  set(VELUMAR_RELINK_CXX g++)
endif()
configure_file(${CMAKE_SOURCE_DIR}/docs/relink-README.in ${CMAKE_BINARY_DIR}/relink/README @ONLY)
