# The desktop install: `cmake --install <build> --prefix <prefix>` (DESTDIR
# honoured) puts
#   bin/zarnel                                  the game
#   share/zarnel/content, share/zarnel/generated its content and generated
#                                               sounds and icons, found from
#                                               the binary (InstallLayout)
#   share/applications/zarnel.desktop           the menu entry
#   share/icons/hicolor/<n>x<n>/apps/zarnel.png the icon, drawn by
#                                               zarnel-icongen at build time
#   share/metainfo/org.zarnel.Zarnel.metainfo.xml
#   share/man/man6/zarnel.6                     from `zarnel --help`
# Included by the root CMakeLists.txt after the app and the tools.
include(GNUInstallDirs)

set(ZARNEL_ICON_SIZES 16 32 48 64 128 256 512)
set(ZARNEL_ICON_DIR ${ZARNEL_GENERATED_DIR}/icons/hicolor)
set(ZARNEL_ICONS)
foreach(size ${ZARNEL_ICON_SIZES})
  list(APPEND ZARNEL_ICONS ${ZARNEL_ICON_DIR}/${size}x${size}/apps/zarnel.png)
endforeach()
add_custom_command(
  OUTPUT ${ZARNEL_ICONS}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:zarnel-icongen> ${ZARNEL_ICON_DIR}
  DEPENDS zarnel-icongen
  COMMENT "Drawing the icon"
  VERBATIM)

set(ZARNEL_MAN_PAGE ${ZARNEL_GENERATED_DIR}/man/zarnel.6)
add_custom_command(
  OUTPUT ${ZARNEL_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZARNEL_GENERATED_DIR}/man
  COMMAND ${CMAKE_COMMAND} -DZARNEL=$<TARGET_FILE:zarnel> -DVERSION=${PROJECT_VERSION} -DOUT=${ZARNEL_MAN_PAGE}
    -P ${ZARNEL_ROOT}/dist/HelpToMan.cmake
  DEPENDS zarnel ${ZARNEL_ROOT}/dist/HelpToMan.cmake
  COMMENT "Writing the man page from zarnel --help"
  VERBATIM)

set(ZARNEL_METAINFO ${ZARNEL_GENERATED_DIR}/metainfo/org.zarnel.Zarnel.metainfo.xml)
configure_file(${ZARNEL_ROOT}/dist/org.zarnel.Zarnel.metainfo.xml ${ZARNEL_METAINFO} @ONLY)

# The window shows the icon too, so the in-tree game needs it as much as the
# installed one: built with the game's content. The man page runs the game,
# so it comes after it (with `all`, which the install needs).
add_custom_target(zarnel_icons DEPENDS ${ZARNEL_ICONS})
add_dependencies(zarnel_content zarnel_icons)
add_custom_target(zarnel_man ALL DEPENDS ${ZARNEL_MAN_PAGE})

install(TARGETS zarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZARNEL_ROOT}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zarnel/content
  PATTERN "*.cmake" EXCLUDE)
install(DIRECTORY ${ZARNEL_GENERATED_DIR}/sounds ${ZARNEL_GENERATED_DIR}/icons
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zarnel/generated)
install(DIRECTORY ${ZARNEL_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${ZARNEL_ROOT}/dist/zarnel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZARNEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZARNEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
