# The viewer for the page: every viewer source but the terminal's, compiled to WebAssembly.
# Configured by platform/browser_viewer.cmake from the native build; writes
# velumar-viewer.js, velumar-viewer.wasm and the page template velumar-viewer.html into
# VELUMAR_BROWSER_OUTPUT_DIR.
# As the native build warns; clang counts sign changes as conversions, which g++ does not.
add_compile_options(-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
# Optimised across the sources, as the native release build: the search's work on every line.
add_compile_options(-flto)
add_link_options(-flto)
set(sources)
foreach(folder ${VELUMAR_VIEWER_FOLDERS})
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND sources ${folder_sources})
endforeach()
list(FILTER sources EXCLUDE REGEX "/platform/(terminal[^/]*|output_device|scripted|screen_output)\\.cpp$")

add_executable(velumar-viewer ${sources})
target_include_directories(velumar-viewer PRIVATE ${CMAKE_SOURCE_DIR})
# The linker keeps no zero bytes of the data: a fill keeps the offset block whole.
target_compile_definitions(velumar-viewer PRIVATE VELUMAR_STORED_OFFSET_FILL=0xFFFFFFFFu)
set_target_properties(velumar-viewer PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VELUMAR_BROWSER_OUTPUT_DIR})
# Asyncify lets the viewer's waiting loops hand the page back to the browser. The page
# instantiates the module from its own bytes (the document follows them), so the glue loads
# nothing.
target_link_options(velumar-viewer PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sMODULARIZE=1 -sEXPORT_NAME=VelumarViewer -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=FS -sINCOMING_MODULE_JS_API=[instantiateWasm,preRun,print,printErr,thisProgram,onAbort,noInitialRun,arguments,locateFile])
add_custom_command(
  OUTPUT ${VELUMAR_BROWSER_OUTPUT_DIR}/velumar-viewer.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/browser_page.html
          ${VELUMAR_BROWSER_OUTPUT_DIR}/velumar-viewer.html
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/browser_page.html
  VERBATIM)
add_custom_target(page_template ALL DEPENDS ${VELUMAR_BROWSER_OUTPUT_DIR}/velumar-viewer.html)
