# The viewer for the page, built from this tree with emscripten's em++ (Debian's emscripten)
# into the build folder beside the native viewer, and installed beside it. Without em++ the
# native build is the same as ever and velumar build --html says what is missing.
find_program(VELUMAR_EMCMAKE emcmake)
find_program(VELUMAR_EMXX em++)
set(VELUMAR_BROWSER_FILES
    ${CMAKE_BINARY_DIR}/velumar-viewer.js ${CMAKE_BINARY_DIR}/velumar-viewer.wasm ${CMAKE_BINARY_DIR}/velumar-viewer.html)
if(VELUMAR_EMCMAKE AND VELUMAR_EMXX)
  include(ExternalProject)
  # emcc's JavaScript optimiser needs Debian's acorn, which another node on PATH misses.
  set(browser_env)
  if(EXISTS /usr/share/nodejs/acorn)
    set(browser_env NODE_PATH=/usr/share/nodejs)
  endif()
  ExternalProject_Add(browser_viewer
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/browser
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env ${browser_env}
                      ${VELUMAR_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                      -DCMAKE_BUILD_TYPE=Release -DVELUMAR_BROWSER_OUTPUT_DIR=${CMAKE_BINARY_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} -E env ${browser_env} $(MAKE)
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${VELUMAR_BROWSER_FILES})
  add_dependencies(velumar browser_viewer)
  set(VELUMAR_BROWSER_VIEWER ON)
  install(FILES ${VELUMAR_BROWSER_FILES} DESTINATION ${VELUMAR_VIEWER_INSTALL_DIR})
else()
  message(STATUS "em++ (Debian's emscripten) not found: no viewer for the page; velumar build --html will say so")
  set(VELUMAR_BROWSER_VIEWER OFF)
endif()
