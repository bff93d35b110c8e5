# Installed layout and the Debian package.
#
#   <prefix>/lib/corvella/        corvella, corvella-config, the driver setup library,
#                                 Extras/ and register-driver.sh, side by side
#   <prefix>/bin/                 links to both programs
#   <prefix>/share/applications/  desktop entries; share/icons/hicolor/ their icons
#   <prefix>/share/corvella/db/   schema and demo data of both databases
#   <prefix>/share/man/man1/      manual pages of both programs (compressed)
#   <prefix>/share/doc/corvella/  copyright and changelog (compressed)
include(GNUInstallDirs)
set(CORVELLA_INSTALL_DIR lib/corvella)

install(TARGETS corvella corvella-config corvella-admin RUNTIME DESTINATION ${CORVELLA_INSTALL_DIR})
install(TARGETS corvellaodbcsetup LIBRARY DESTINATION ${CORVELLA_INSTALL_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Extras DESTINATION ${CORVELLA_INSTALL_DIR}
        USE_SOURCE_PERMISSIONS)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/register-driver.sh
        DESTINATION ${CORVELLA_INSTALL_DIR})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/enlaces)
foreach(programa corvella corvella-config)
  file(CREATE_LINK ../${CORVELLA_INSTALL_DIR}/${programa}
       ${CMAKE_BINARY_DIR}/enlaces/${programa} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/enlaces/${programa} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${programa}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${programa}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endforeach()
# The command-line administration: a link, no desktop entry.
file(CREATE_LINK ../${CORVELLA_INSTALL_DIR}/corvella-admin
     ${CMAKE_BINARY_DIR}/enlaces/corvella-admin SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/enlaces/corvella-admin DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog go compressed, as Debian wants them: gzip -9n, so the
# same sources give the same bytes.  The changelog carries the version built here.
string(TIMESTAMP CORVELLA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_PACKAGE_CONTACT "Equipo Corvella <soporte@corvella.cl>")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/paquete/changelog
               @ONLY)
set(comprimidos)
foreach(archivo packaging/corvella.1 packaging/corvella-config.1 packaging/corvella-admin.1
                ${CMAKE_BINARY_DIR}/paquete/changelog)
  get_filename_component(origen ${archivo} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  get_filename_component(nombre ${archivo} NAME)
  set(destino ${CMAKE_BINARY_DIR}/paquete/${nombre}.gz)
  add_custom_command(OUTPUT ${destino} COMMAND gzip -9nc ${origen} > ${destino}
                     DEPENDS ${origen} VERBATIM)
  list(APPEND comprimidos ${destino})
endforeach()
add_custom_target(paquete_comprimidos ALL DEPENDS ${comprimidos})
install(FILES ${CMAKE_BINARY_DIR}/paquete/corvella.1.gz ${CMAKE_BINARY_DIR}/paquete/corvella-config.1.gz
              ${CMAKE_BINARY_DIR}/paquete/corvella-admin.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/paquete/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvella)
install(FILES ${PROJECT_SOURCE_DIR}/db/local-schema.sql ${PROJECT_SOURCE_DIR}/db/local-demo.sql
              ${PROJECT_SOURCE_DIR}/db/local-pantallas.sql
              ${PROJECT_SOURCE_DIR}/db/central-schema.sql ${PROJECT_SOURCE_DIR}/db/central-demo.sql
              ${PROJECT_SOURCE_DIR}/db/central-grants.sql ${PROJECT_SOURCE_DIR}/db/central-cuenta-comun.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/corvella/db)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db/migraciones
        DESTINATION ${CMAKE_INSTALL_DATADIR}/corvella/db FILES_MATCHING PATTERN "*.sql")

# The Debian package installs under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvella)
set(CPACK_PACKAGE_VENDOR "Corvella")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Notas de venta para los vendedores de una distribuidora")
# Lines of the long description stay within 80 columns in the control file.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Corvella es el programa de los vendedores: notas de venta con listas\n"
    "de precios, límites de descuento y control de stock, clientes,\n"
    "visualizador de tablas con exportación a planilla, y envío de notas\n"
    "pendientes y clientes nuevos a la base central de la bodega. Incluye\n"
    "corvella-config, la configuración de la conexión de la estación de\n"
    "trabajo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link are found by dpkg-shlibdeps; by hand only what no
# binary links: the ODBC driver and its registration, the Qt platform plugins, and the
# MariaDB client that the refresh script runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "odbc-mariadb, odbcinst, unixodbc, qt6-qpa-plugins, mariadb-client, fonts-dejavu-core")
# Printing to a printer goes through the system's print service (printing to PDF files
# does not need it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-server | default-mysql-server, cups")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc | gnumeric")
set(CORVELLA_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CORVELLA_INSTALL_DIR})
foreach(guion postinst postrm)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${guion}.in ${CMAKE_BINARY_DIR}/paquete/${guion}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/paquete/postinst ${CMAKE_BINARY_DIR}/paquete/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
