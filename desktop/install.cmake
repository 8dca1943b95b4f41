# `cmake --install`: the program folder under <prefix>/${ORVANTA_INSTALL_DIR} (programs, libraries, data/
# and the manual, as in the build's program folder), the command <prefix>/bin/orvanta as a link to the
# program, the desktop entry, the icon and the .orv file type. The program finds its folder from its own
# location, the link resolved.
set(ORVANTA_INSTALL_DIR "lib/orvanta" CACHE STRING "Program folder, relative to the install prefix")

install(TARGETS orvanta qvruntime qvcommon qvctrl qvlogic qvview
  RUNTIME DESTINATION ${ORVANTA_INSTALL_DIR}
  LIBRARY DESTINATION ${ORVANTA_INSTALL_DIR})
# The updater stands where the start-up looks for it, with its spare copy, as in the build.
install(TARGETS qvupdater RUNTIME DESTINATION ${ORVANTA_INSTALL_DIR}/QVUpdater)
install(PROGRAMS $<TARGET_FILE:qvupdater> DESTINATION ${ORVANTA_INSTALL_DIR}/data/update RENAME QVU.dll)
# data/ from the sources: the build's copy may hold what a program run in place wrote into it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${ORVANTA_INSTALL_DIR}/data)
install(DIRECTORY DESTINATION ${ORVANTA_INSTALL_DIR}/data/log)
install(FILES ${ORVANTA_MANUAL_PDF} DESTINATION ${ORVANTA_INSTALL_DIR} OPTIONAL)

install(FILES ${CMAKE_SOURCE_DIR}/desktop/orvanta.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/orvanta.svg DESTINATION share/icons/hicolor/scalable/mimetypes
  RENAME application-x-orvanta.svg)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/orvanta-mime.xml DESTINATION share/mime/packages RENAME orvanta.xml)

# The link, the desktop entry naming the installed command and the desktop's caches are made when the
# install runs, for the prefix given to it then (cmake --install --prefix).
install(CODE "
  set(ORVANTA_INSTALL_DIR \"${ORVANTA_INSTALL_DIR}\")
  set(ORVANTA_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/desktop/orvanta.desktop.in\")
  include(\"${CMAKE_SOURCE_DIR}/desktop/install-entries.cmake\")
")
