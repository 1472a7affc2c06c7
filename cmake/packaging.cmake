# Desktop integration (menu entry, icons, file types, AppStream data, manual pages, copyright)
# and the Debian package that ./package.sh builds with CPack from the Release build.

set(MORVANE_APP_ID app.morvane.Morvane)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${packaging}/${MORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${MORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/${MORVANE_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${MORVANE_APP_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/src/img/hicolor/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${MORVANE_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/img/hicolor/scalable.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${MORVANE_APP_ID}.svg)

# Manual pages and the changelog are installed compressed, without a time stamp (gzip -n), so
# two builds of the same source give the same package.
set(compressed ${CMAKE_BINARY_DIR}/packaging)
set(compressed_files "")
foreach(source man/morvane.1 man/morvane-cli.1 changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${compressed}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
    COMMAND sh -c "gzip -9nc '${packaging}/${source}' > '${compressed}/${name}.gz'"
    DEPENDS ${packaging}/${source} VERBATIM)
  list(APPEND compressed_files ${compressed}/${name}.gz)
endforeach()
add_custom_target(morvane_packaging_files ALL DEPENDS ${compressed_files})
install(FILES ${compressed}/morvane.1.gz ${compressed}/morvane-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed}/changelog.gz ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Morvane developers <maintainers@morvane.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics workbench for people who are not statisticians")
set(CPACK_PACKAGE_DESCRIPTION "Morvane opens a data table (CSV, Excel, OpenDocument, SPSS, Stata or SAS),
turns every column into a typed variable and summarises each one. It tests
every usable pair of variables on its own, runs any of 21 chosen tests (paired
and repeated measures, factorial models, correlations, regressions,
Kaplan-Meier survival analysis) and searches for the best predictors of an
outcome. Every result carries a technical text, a plain-English paragraph
ready for a paper, tables and a figure; reports are written as Word documents.
.
The package holds the desktop program, morvane, and morvane-cli, the same
engine for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://morvane.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries' symbols do not tell: Qt's platform and image plugins, the fonts figures use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
