# What `cmake --install` puts where, and the Debian package cpack makes of it:
#   bin/velumar                              the generator
#   libexec/velumar/<arch>/velumar-viewer    the viewer it copies into every document, one for
#                                            this machine's architecture and one for each
#                                            cross-built other (cmake/viewers.cmake)
#   libexec/velumar/velumar-viewer.wasm, .js, .html
#                                            the viewer for pages (velumar build --html), where
#                                            em++ built it (platform/browser_viewer.cmake)
#   share/man/man1/velumar.1                 making documents
#   share/man/man1/velumar-viewer.1          reading them
#   share/doc/velumar/copyright              the package's licences (docs/copyright)
#   share/velumar/notices/                   what a document carries: the notices and licences
#                                            of velumar, the C library, ncurses, the C++ runtime
#   share/velumar/relink/<arch>/             each viewer's object files, to link it anew
# VELUMAR_VIEWER_INSTALL_DIR and the generator's path to it are set in CMakeLists.txt.

install(TARGETS velumar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velumar-viewer RUNTIME DESTINATION ${VELUMAR_VIEWER_INSTALL_DIR}/${VELUMAR_ARCH})
foreach(arch ${VELUMAR_CROSS_VIEWERS})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/${arch}/velumar-viewer DESTINATION ${VELUMAR_VIEWER_INSTALL_DIR}/${arch})
endforeach()

# Man pages compressed as Debian wants them (-n: no name or time stamp, so the package is
# the same from build to build); uncompressed when there is no gzip.
set(VELUMAR_MAN_PAGES velumar.1 velumar-viewer.1)
find_program(GZIP_PROGRAM gzip)
set(man_files)
foreach(page ${VELUMAR_MAN_PAGES})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  if(GZIP_PROGRAM)
    set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${compressed}
      DEPENDS ${source}
      COMMENT "Compressing the man page ${page}")
    list(APPEND man_files ${compressed})
  else()
    list(APPEND man_files ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every document carries the statically linked viewer, and with it parts of the C library
# (LGPL 2.1), of ncurses (MIT) and of the C++ runtime (GPL 3 with the runtime exception).
install(FILES ${CMAKE_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/licenses/README ${CMAKE_SOURCE_DIR}/docs/licenses/glibc.txt
              ${CMAKE_SOURCE_DIR}/docs/licenses/ncurses.txt ${CMAKE_SOURCE_DIR}/docs/licenses/gcc-runtime.txt
              ${CMAKE_SOURCE_DIR}/docs/licenses/LGPL-2.1.txt ${CMAKE_SOURCE_DIR}/docs/licenses/GPL-3.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velumar/notices)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/velumar/notices RENAME velumar.txt)

# The relink archive of each viewer (cmake/relink.cmake), in a folder of its architecture.
install(FILES ${RELINK_ARCHIVE} ${CMAKE_BINARY_DIR}/relink/README
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velumar/relink/${VELUMAR_ARCH})
foreach(arch ${VELUMAR_CROSS_VIEWERS})
  install(FILES ${CMAKE_BINARY_DIR}/${arch}/relink/velumar-viewer.a ${CMAKE_BINARY_DIR}/${arch}/relink/README
          DESTINATION ${CMAKE_INSTALL_DATADIR}/velumar/relink/${arch})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velumar)
set(CPACK_PACKAGE_VENDOR "velumar")
set(CPACK_PACKAGE_CONTACT "velumar developers <velumar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text documents that show themselves in a terminal")
# The long description; cpack puts the summary line before it.
set(shipped_viewers ${VELUMAR_ARCH} ${VELUMAR_CROSS_VIEWERS})
list(JOIN shipped_viewers " and " shipped_viewers)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "velumar turns a text file (UTF-8 or code page 437, with page breaks and
colour codes) into one executable that carries the text and shows it
full-screen at 80x25 in a terminal: paging, boolean search with highlighted
terms, a keyword list, output to printer or file, colour schemes and mouse
support. The documents are statically linked and run on other Linux machines
without this package; it carries the viewers for ${shipped_viewers}
(velumar build --arch).")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are what velumar itself links (the C library): the viewer is static.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
