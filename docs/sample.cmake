# The bundled sample document: docs/handbuch.txt, a German manual of the viewer and of
# velumar, made into the self-displaying ./handbuch in the build tree.
set(HANDBUCH ${CMAKE_BINARY_DIR}/handbuch)
set(HANDBUCH_INPUTS
    ${CMAKE_SOURCE_DIR}/docs/handbuch.txt
    ${CMAKE_SOURCE_DIR}/docs/handbuch-hinweis.txt
    ${CMAKE_SOURCE_DIR}/docs/handbuch-begriffe.txt)
set(HANDBUCH_OPTIONS
    --title "Handbuch: Dokumente lesen, suchen, drucken und erstellen"
    --notice ${CMAKE_SOURCE_DIR}/docs/handbuch-hinweis.txt
    --keywords ${CMAKE_SOURCE_DIR}/docs/handbuch-begriffe.txt
    --highlight Tipp --highlight Achtung
    --help-note "Handbuch zum Betrachter und zu velumar"
    --help-note "Blättern: Bild auf/ab, Tab, Pos1, Ende"
    --maker "Erstellt mit velumar aus docs/handbuch.txt"
    --maker "Fragen und Fehler: siehe README.md des Projekts"
    --use-maker-lines
    --exit-prompt "Handbuch schließen?"
    --scheme 1
    --output file
    --colour-codes)
add_custom_command(
  OUTPUT ${HANDBUCH}
  COMMAND velumar build ${CMAKE_SOURCE_DIR}/docs/handbuch.txt -o ${HANDBUCH} ${HANDBUCH_OPTIONS}
  DEPENDS velumar velumar-viewer ${HANDBUCH_INPUTS}
  COMMENT "Building the sample document handbuch"
  VERBATIM)
set(sample_files ${HANDBUCH})
# The same as one web page, where velumar has the viewer for the page.
if(VELUMAR_BROWSER_VIEWER)
  add_custom_command(
    OUTPUT ${HANDBUCH}.html
    COMMAND velumar build ${CMAKE_SOURCE_DIR}/docs/handbuch.txt -o ${HANDBUCH}.html --html ${HANDBUCH_OPTIONS}
    DEPENDS velumar browser_viewer ${VELUMAR_BROWSER_FILES} ${HANDBUCH_INPUTS}
    COMMENT "Building the sample document as a page, handbuch.html"
    VERBATIM)
  list(APPEND sample_files ${HANDBUCH}.html)
endif()
add_custom_target(sample_document ALL DEPENDS ${sample_files})

# The picture of the sample's first screen in README.md, drawn from the viewer's cell buffer:
# `cmake --build build --target readme_picture` (needs ImageMagick and fonts-dejavu-core)
# rewrites docs/first-screen.png.
add_executable(velumar-first-screen ${CMAKE_SOURCE_DIR}/docs/first_screen.cpp)
target_link_libraries(velumar-first-screen PRIVATE core)
if(NOT BUILD_TESTING)
  set_target_properties(velumar-first-screen PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
find_program(CONVERT_PROGRAM NAMES convert-im6.q16 convert)
find_file(MONOSPACE_FONT DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu)
if(CONVERT_PROGRAM AND MONOSPACE_FONT)
  add_custom_target(readme_picture
    COMMAND velumar-first-screen ${HANDBUCH} ${MONOSPACE_FONT} > ${CMAKE_BINARY_DIR}/first-screen.mvg
    COMMAND ${CONVERT_PROGRAM} -size 800x500 mvg:${CMAKE_BINARY_DIR}/first-screen.mvg
            -strip PNG8:${CMAKE_SOURCE_DIR}/docs/first-screen.png
    DEPENDS velumar-first-screen sample_document
    COMMENT "Drawing docs/first-screen.png from the sample's first screen")
endif()

# The page's first screen beside it, drawn by headless Chromium: `cmake --build build --target
# page_picture` rewrites docs/first-screen-page.png.
find_program(CHROMIUM_PROGRAM NAMES chromium chromium-browser)
if(VELUMAR_BROWSER_VIEWER AND CHROMIUM_PROGRAM)
  set(page_flags --headless=new --disable-gpu --no-first-run --disable-background-networking
      --disable-component-update --disable-sync --hide-scrollbars --virtual-time-budget=3000)
  execute_process(COMMAND id -u OUTPUT_VARIABLE user_id OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(user_id STREQUAL "0")
    list(APPEND page_flags --no-sandbox)
  endif()
  add_custom_target(page_picture
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/page-picture-profile
    COMMAND ${CHROMIUM_PROGRAM} ${page_flags} --user-data-dir=${CMAKE_BINARY_DIR}/page-picture-profile
            --window-size=800,560 --screenshot=${CMAKE_SOURCE_DIR}/docs/first-screen-page.png
            file://${HANDBUCH}.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/page-picture-profile
    DEPENDS sample_document
    COMMENT "Drawing docs/first-screen-page.png from the sample page's first screen"
    VERBATIM)
endif()
