# The Debian package: the three programs, the desktop entry, the icon, the AppStream data, the
# manual pages, the operating instructions, and the examples for serial access.
# `scripts/package` builds it with CPack.
include(GNUInstallDirs)

set(TANKVISTA_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(TANKVISTA_GENERATED ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tankvista-cli tankvista-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tankvista)
  install(TARGETS tankvista RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${TANKVISTA_PACKAGING}/tankvista.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TANKVISTA_PACKAGING}/tankvista.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${TANKVISTA_PACKAGING}/com.example.Tankvista.metainfo.xml
               ${TANKVISTA_GENERATED}/com.example.Tankvista.metainfo.xml @ONLY)
install(FILES ${TANKVISTA_GENERATED}/com.example.Tankvista.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(doc ${CMAKE_INSTALL_DATADIR}/doc/tankvista)
install(FILES ${TANKVISTA_PACKAGING}/copyright DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/docs/mqtt.md ${PROJECT_SOURCE_DIR}/docs/inventory.md
        ${PROJECT_SOURCE_DIR}/docs/settings.md
        DESTINATION ${doc})
install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshots/trend-alarm.png DESTINATION ${doc}/screenshots)
# The service's unit, installed but not enabled.
install(FILES ${TANKVISTA_PACKAGING}/tankvista-serve.service DESTINATION lib/systemd/system)
install(FILES ${TANKVISTA_PACKAGING}/60-tankvista-hart-modem.rules.example
        DESTINATION ${doc}/examples)
# The operating instructions as a web page (the program has them built in, for its help window).
if(TARGET tv_manual)
  install(FILES ${TANKVISTA_MANUAL_DIR}/index.html DESTINATION ${doc}/manual COMPONENT manual)
  install(DIRECTORY ${TANKVISTA_MANUAL_DIR}/images DESTINATION ${doc}/manual COMPONENT manual)
endif()

# Generated files need scdoc, rsvg-convert and gzip (scripts/setup installs them); without them
# the build goes on and only the package would lack them.
find_program(SCDOC scdoc)
find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)
if(NOT SCDOC OR NOT RSVG_CONVERT OR NOT GZIP)
  message(STATUS "scdoc, rsvg-convert or gzip missing: no manual pages, icons or changelog")
  return()
endif()

set(generated)
foreach(page tankvista tankvista-cli tankvista-sim)
  set(out ${TANKVISTA_GENERATED}/${page}.1.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${SCDOC} < ${TANKVISTA_PACKAGING}/man/${page}.1.scd > ${TANKVISTA_GENERATED}/${page}.1
    COMMAND ${GZIP} -9nf ${TANKVISTA_GENERATED}/${page}.1
    DEPENDS ${TANKVISTA_PACKAGING}/man/${page}.1.scd
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND generated ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

foreach(size 32 48 64 128 256)
  set(out ${TANKVISTA_GENERATED}/icons/${size}x${size}/tankvista.png)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TANKVISTA_GENERATED}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${TANKVISTA_PACKAGING}/tankvista.svg -o ${out}
    DEPENDS ${TANKVISTA_PACKAGING}/tankvista.svg
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND generated ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${TANKVISTA_PACKAGING}/changelog.in ${TANKVISTA_GENERATED}/changelog @ONLY)
add_custom_command(
  OUTPUT ${TANKVISTA_GENERATED}/changelog.gz
  COMMAND ${GZIP} -9nkf ${TANKVISTA_GENERATED}/changelog
  DEPENDS ${TANKVISTA_GENERATED}/changelog
  VERBATIM)
list(APPEND generated ${TANKVISTA_GENERATED}/changelog.gz)
install(FILES ${TANKVISTA_GENERATED}/changelog.gz DESTINATION ${doc})

add_custom_target(package_files ALL DEPENDS ${generated})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tankvista)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tankvista developers")
set(CPACK_PACKAGE_CONTACT "Tankvista developers <tankvista@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HART master for radar and ultrasonic tank level sensors")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tankvista reaches each sensor's 4-20 mA loop through a serial HART modem,\n"
  "identifies the sensor, loads its settings and polls distance, loop current\n"
  "and level every second, with one panel per tank, and lets a technician read\n"
  "and write the sensor's settings. tankvista-cli is the same master without a\n"
  "display; tankvista-sim is a simulated sensor.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.com/tankvista/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
