# What an install puts beside the program and its files: the menu entry, the software centre's
# description and the manual page; for the Debian package also its copyright and changelog.
# The program, its pictures, sounds and icons are installed by src/ and assets/.

install(FILES ${PROJECT_SOURCE_DIR}/desktop/pondrun.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/org.example.pondrun.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the Debian changelog travel compressed, without a name or time stamp inside,
# so every build gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(pondrun_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(man_page ${CMAKE_CURRENT_BINARY_DIR}/pondrun.6.gz)
pondrun_gzip(${PROJECT_SOURCE_DIR}/desktop/pondrun.6 ${man_page})
set(compressed ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

option(PONDRUN_DEBIAN_DOCS "Install the Debian package's copyright and changelog" OFF)
if(PONDRUN_DEBIAN_DOCS)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
  pondrun_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog})
  list(APPEND compressed ${changelog})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(pondrun_compressed_docs ALL DEPENDS ${compressed})
