# The viewer for every other architecture whose Debian cross tool chain is installed
# (g++-<arch>-linux-gnu and the multiarch terminal library libncurses-dev:<arch>): this same
# source tree configured again with cmake/<arch>-linux-gnu.cmake and VELUMAR_VIEWER_ONLY,
# built into <build>/<arch>/ as <build>/<arch>/velumar-viewer. VELUMAR_CROSS_VIEWERS lists
# the architectures built, VELUMAR_CROSS_VIEWER_TARGETS their targets.
option(VELUMAR_CROSS_VIEWERS_WANTED "Build the viewers of other architectures when their cross tool chains are present" ON)

set(VELUMAR_CROSS_VIEWERS)
set(VELUMAR_CROSS_VIEWER_TARGETS)
if(NOT VELUMAR_CROSS_VIEWERS_WANTED)
  message(STATUS "Cross viewers: switched off (VELUMAR_CROSS_VIEWERS_WANTED=OFF)")
  return()
endif()

include(ExternalProject)

# Each architecture with Debian's name for it.
foreach(arch_and_debian x86_64:amd64 aarch64:arm64)
  string(REPLACE ":" ";" arch_and_debian ${arch_and_debian})
  list(GET arch_and_debian 0 arch)
  list(GET arch_and_debian 1 debian_arch)
  if(arch STREQUAL VELUMAR_ARCH)
    continue()
  endif()
  set(triplet ${arch}-linux-gnu)
  find_program(VELUMAR_${arch}_CXX ${triplet}-g++)
  find_file(VELUMAR_${arch}_NCURSESW libncursesw.a PATHS /usr/lib/${triplet} NO_DEFAULT_PATH)
  find_file(VELUMAR_${arch}_TINFO libtinfo.a PATHS /usr/lib/${triplet} NO_DEFAULT_PATH)
  set(missing)
  if(NOT VELUMAR_${arch}_CXX)
    list(APPEND missing "${triplet}-g++ (Debian: g++-${triplet})")
  endif()
  if(NOT VELUMAR_${arch}_NCURSESW OR NOT VELUMAR_${arch}_TINFO)
    list(APPEND missing "/usr/lib/${triplet}/libncursesw.a and libtinfo.a (Debian: libncurses-dev:${debian_arch})")
  endif()
  if(missing)
    list(JOIN missing "; " missing)
    message(STATUS "Viewer for ${arch}: NOT built, its cross tool chain is missing: ${missing}. "
                   "velumar here makes documents for ${VELUMAR_ARCH} only (or with --stub).")
    continue()
  endif()
  message(STATUS "Viewer for ${arch}: built with ${VELUMAR_${arch}_CXX} into ${CMAKE_BINARY_DIR}/${arch}")
  ExternalProject_Add(velumar-viewer-${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${arch}
    PREFIX ${CMAKE_BINARY_DIR}/${arch}-prefix
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${triplet}.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DVELUMAR_VIEWER_ONLY=ON
               -DVELUMAR_STATIC_VIEWER=${VELUMAR_STATIC_VIEWER}
    # The sub-build's own make decides what is out of date in the shared sources.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/${arch}/velumar-viewer)
  list(APPEND VELUMAR_CROSS_VIEWERS ${arch})
  list(APPEND VELUMAR_CROSS_VIEWER_TARGETS velumar-viewer-${arch})
endforeach()
