# Release packages from the project's one version number (cpack after a build):
# on Windows the plug-in with the command-line program that drives it, on Linux
# the command-line program, the GIMP plug-in and the desktop files, with the
# script that installs those for a user. scripts/package.sh makes both.
include(GNUInstallDirs)

if(WIN32)
  # Flat, as the program loads the module and the support library beside it.
  install(TARGETS reelpack hostkit reelhost RUNTIME DESTINATION . LIBRARY DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/reelhost.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME reelpack-${PROJECT_VERSION}-win32)
elseif(TARGET reelhost AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  # ISA-L, which Debian ships as a shared library only, travels beside the
  # program, which finds it through its run path; the C runtime and zlib are
  # part of every Debian system.
  set_target_properties(reelhost PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS reelhost RUNTIME_DEPENDENCY_SET reelhost_libraries RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(RUNTIME_DEPENDENCY_SET reelhost_libraries DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PRE_INCLUDE_REGEXES "^libisal\\.so" PRE_EXCLUDE_REGEXES ".")
  install(FILES ${PROJECT_SOURCE_DIR}/docs/reelhost.md ${PROJECT_SOURCE_DIR}/docs/gimp.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Its licence asks for its notice to travel with it.
  install(FILES /usr/share/doc/libisal2/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME libisal2.copyright)
  # The plug-in, the type and the thumbnailer where a prefix keeps GIMP's and
  # the desktop's own; share/reelpack/install-gimp-plugin.sh installs them for
  # the user who runs it. The plug-in is left out only of a build without
  # libgimp2.0-dev, where it is a placeholder (scripts/package.sh refuses that).
  if(TARGET file-reelpack)
    get_target_property(plugin_type file-reelpack TYPE)
  endif()
  if(plugin_type STREQUAL "EXECUTABLE")
    install(TARGETS file-reelpack RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/gimp/2.0/plug-ins)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/reelpack-strip.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/reelpack.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/install-gimp-plugin.sh ${PROJECT_SOURCE_DIR}/scripts/install-packages.sh
    DESTINATION ${CMAKE_INSTALL_DATADIR}/reelpack)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME reelhost-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_PACKAGE_NAME reelpack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
