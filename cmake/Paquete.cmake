# Installed layout and the Debian package.
#
#   <prefix>/lib/corvella/        corvella, corvella-config, the driver setup library,
#                                 Extras/ and register-driver.sh, side by side
#   <prefix>/bin/                 links to both programs
#   <prefix>/share/applications/  desktop entries; share/icons/hicolor/ their icons
#   <prefix>/share/corvella/db/   schema and demo data of both databases
include(GNUInstallDirs)
set(CORVELLA_INSTALL_DIR lib/corvella)

install(TARGETS corvella corvella-config RUNTIME DESTINATION ${CORVELLA_INSTALL_DIR})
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
install(FILES ${PROJECT_SOURCE_DIR}/db/local-schema.sql ${PROJECT_SOURCE_DIR}/db/local-demo.sql
              ${PROJECT_SOURCE_DIR}/db/central-schema.sql ${PROJECT_SOURCE_DIR}/db/central-demo.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/corvella/db)

# The Debian package installs under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvella)
set(CPACK_PACKAGE_VENDOR "Corvella")
set(CPACK_PACKAGE_CONTACT "Equipo Corvella <soporte@corvella.cl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Notas de venta para los vendedores de una distribuidora")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Corvella es el programa de los vendedores: notas de venta con listas de precios,\n"
    "límites de descuento y control de stock, clientes, visualizador de tablas con\n"
    "exportación a planilla, y envío de notas pendientes y clientes nuevos a la base\n"
    "central de la bodega. Incluye corvella-config, la configuración de la conexión\n"
    "de la estación de trabajo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), qt6-qpa-plugins, libodbc2, libodbcinst2, odbcinst, unixodbc, odbc-mariadb, libxlsxwriter4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-server | default-mysql-server, mariadb-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc | gnumeric")
set(CORVELLA_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CORVELLA_INSTALL_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/postinst.in ${CMAKE_BINARY_DIR}/paquete/postinst
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY ${PROJECT_SOURCE_DIR}/packaging/postrm DESTINATION ${CMAKE_BINARY_DIR}/paquete
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
     WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/paquete/postinst ${CMAKE_BINARY_DIR}/paquete/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
