# The bundled sample document: docs/handbuch.txt, a German manual of the viewer and of
# velumar, made into the self-displaying ./handbuch in the build tree.
set(HANDBUCH ${CMAKE_BINARY_DIR}/handbuch)
set(HANDBUCH_INPUTS
    ${CMAKE_SOURCE_DIR}/docs/handbuch.txt
    ${CMAKE_SOURCE_DIR}/docs/handbuch-hinweis.txt
    ${CMAKE_SOURCE_DIR}/docs/handbuch-begriffe.txt)
add_custom_command(
  OUTPUT ${HANDBUCH}
  COMMAND velumar build ${CMAKE_SOURCE_DIR}/docs/handbuch.txt -o ${HANDBUCH}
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
  DEPENDS velumar velumar-viewer ${HANDBUCH_INPUTS}
  COMMENT "Building the sample document handbuch"
  VERBATIM)
add_custom_target(sample_document ALL DEPENDS ${HANDBUCH})
