# The bundled sample document, built with velumar as part of the default build:
# ${CMAKE_BINARY_DIR}/handbuch. All of its options stand here.
set(VELUMAR_SAMPLE ${CMAKE_BINARY_DIR}/handbuch)
set(VELUMAR_SAMPLE_SOURCES
  ${CMAKE_SOURCE_DIR}/docs/handbuch.txt
  ${CMAKE_SOURCE_DIR}/docs/handbuch-begriffe.txt
  ${CMAKE_SOURCE_DIR}/docs/handbuch-hinweis.txt)
add_custom_command(
  OUTPUT ${VELUMAR_SAMPLE}
  COMMAND velumar build ${CMAKE_SOURCE_DIR}/docs/handbuch.txt -o ${VELUMAR_SAMPLE}
          --title "Handbuch zum Dokumentbetrachter"
          --maker "Beispieldokument der velumar-Werkzeuge"
          --maker "Erstellt aus docs/handbuch.txt"
          --use-maker-lines
          --notice ${CMAKE_SOURCE_DIR}/docs/handbuch-hinweis.txt
          --help-note "Beispiel: F3 und dann haus|garten"
          --help-note "F5 zeigt die Begriffsliste"
          --keywords ${CMAKE_SOURCE_DIR}/docs/handbuch-begriffe.txt
          --highlight velumar
          --scheme 1
          --output file
  DEPENDS velumar velumar-viewer ${VELUMAR_SAMPLE_SOURCES}
  COMMENT "Building the sample document handbuch"
  VERBATIM)
add_custom_target(sample_document ALL DEPENDS ${VELUMAR_SAMPLE})
