# Runs inside `cmake --install`, with CMAKE_INSTALL_PREFIX the prefix of this install and DESTDIR, when
# set, the staging folder in front of it.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

if(IS_ABSOLUTE "${ORVANTA_INSTALL_DIR}")
  set(program "${ORVANTA_INSTALL_DIR}/orvanta")
else()
  set(program "../${ORVANTA_INSTALL_DIR}/orvanta")
endif()
file(MAKE_DIRECTORY "${root}/bin")
file(REMOVE "${root}/bin/orvanta")
message(STATUS "Installing: ${root}/bin/orvanta -> ${program}")
file(CREATE_LINK "${program}" "${root}/bin/orvanta" SYMBOLIC)

# The entry starts the command by its full path, so a prefix outside PATH works too. The desktop passes
# the chosen file as the program's one argument (%f), one process per file.
set(ORVANTA_TRYEXEC "${CMAKE_INSTALL_PREFIX}/bin/orvanta")
if(ORVANTA_TRYEXEC MATCHES "^[A-Za-z0-9/._+-]+$")
  set(ORVANTA_EXEC "${ORVANTA_TRYEXEC}")
else()
  # Inside a quoted argument of Exec, " ` $ and \ take a backslash; the entry's own escaping doubles it.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${ORVANTA_TRYEXEC}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(ORVANTA_EXEC "\"${quoted}\"")
endif()
configure_file("${ORVANTA_DESKTOP_IN}" "${root}/share/applications/orvanta.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/orvanta.desktop")

# Caches only for a live install; a staged one (DESTDIR) leaves them to the packaging.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${root}/share/mime" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "update-mime-database ${root}/share/mime failed; .orv files keep their old type")
    endif()
  endif()
  find_program(update_desktop update-desktop-database)
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" -q "${root}/share/applications")
  endif()
endif()
