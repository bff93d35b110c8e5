-- The workstations' rights on the central warehouse database: exactly what the send
-- and the refresh need, and nothing on any other database.  Run it on the central
-- database as an administrator, after the schema and its changes:
--     mariadb db_kelt_bodega < db/central-grants.sql
-- (on a cluster, on any one node).  It can be run again at any time: it takes away
-- whatever else the roles had, ALL PRIVILEGES included.  The accounts are made apart:
-- each workstation's own by "corvella-admin central estacion N", the shared one of the
-- workstations not moved yet by db/central-cuenta-comun.sql.
--
-- Two roles, every table below the database the script runs in:
--   corvella_estacion_propia  each workstation's own account.  The warehouse checks
--                 whose rows it sends (db/migraciones/central-003-cuentas.sql): it
--                 inserts new customers with their origin, its notes and their lines,
--                 reads back only its own notes (vis_notas_estacion,
--                 vis_lineas_estacion), and reserves and annuls through the
--                 warehouse's procedures, never stating a quantity or a state.
--   corvella_estacion  the shared account: the same, and what programs of before
--                 still do with it (the origin of a customer set after its insert, the
--                 reserved quantities and a note's state written directly, the notes
--                 read whole).
-- Both insert a note's payment lines and their values with the note (read back through
-- vis_pagos_estacion and vis_valores_pago_estacion), read customers, products, price
-- lists and payment methods whole (the refresh; every salesperson sells to every
-- customer), take the next customer id (read the largest id after
-- locking the row 'mae_clientes' of sys_bloqueos), read the schema's version (the
-- send refuses an older warehouse), and have the node they are connected to read the
-- send's tables again when it holds their triggers unreadable (corvella_recargar_tablas,
-- db/migraciones/central-005-disparadores.sql).  Nothing may be deleted, no price, name or other
-- master data changed, no table created, altered or dropped.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE ROLE IF NOT EXISTS corvella_estacion_propia;
REVOKE ALL PRIVILEGES, GRANT OPTION FROM corvella_estacion_propia;
CREATE ROLE IF NOT EXISTS corvella_estacion;
REVOKE ALL PRIVILEGES, GRANT OPTION FROM corvella_estacion;

GRANT SELECT,
      INSERT (cli_id, cli_rut, cli_nombre, cli_direccion, cli_ciudad, cli_nombre_contacto,
              cli_cargo, cli_telefono, cli_fax, cli_celular, cli_mail, tcp_id,
              cli_fecha_nacimiento, cli_activo, cli_limite_credito, cli_giro, cli_sobrecargo,
              cli_credito_ilimitado, cli_descuento_venta, cli_sucursal, clv_codigo_barra,
              rut_id, rut_orden, wst_origen, cli_id_origen)
  ON mae_clientes TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON mae_productos TO corvella_estacion_propia;
GRANT SELECT ON mae_lista_precios TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON mae_lista_precios_mov TO corvella_estacion_propia, corvella_estacion;
GRANT INSERT (nve_id, wst_id, nve_fecha, nve_hora, ven_id, cli_id, nve_estado, nve_total,
              nve_enviado, nve_observacion, nve_dia)
  ON nve_nota_venta TO corvella_estacion_propia, corvella_estacion;
GRANT INSERT (nve_id, pro_codigo_plu, pro_descripcion, pro_stock, nvm_plista, nvm_cantidad,
              nvm_descuento, nvm_total, wst_id)
  ON nve_nota_venta_mov TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON vis_notas_estacion TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON vis_lineas_estacion TO corvella_estacion_propia, corvella_estacion;
GRANT INSERT (nve_id, wst_id, pag_linea, fpa_id, pag_monto)
  ON nve_nota_venta_pago TO corvella_estacion_propia, corvella_estacion;
GRANT INSERT (nve_id, wst_id, pag_linea, fpd_id, fpm_valor)
  ON sys_formas_pago_detalle_mov TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON vis_pagos_estacion TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON vis_valores_pago_estacion TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON sys_formas_pago TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON sys_formas_pago_detalle TO corvella_estacion_propia, corvella_estacion;
GRANT EXECUTE ON PROCEDURE corvella_reservar_nota TO corvella_estacion_propia, corvella_estacion;
GRANT EXECUTE ON PROCEDURE corvella_anular_nota TO corvella_estacion_propia, corvella_estacion;
GRANT EXECUTE ON PROCEDURE corvella_recargar_tablas TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT, INSERT (bloqueo) ON sys_bloqueos TO corvella_estacion_propia, corvella_estacion;
GRANT SELECT ON sys_esquema TO corvella_estacion_propia, corvella_estacion;

-- What programs of before do with the shared account.
GRANT UPDATE (wst_origen, cli_id_origen) ON mae_clientes TO corvella_estacion;
GRANT SELECT, UPDATE (pro_reservado_sv) ON mae_productos TO corvella_estacion;
GRANT SELECT, UPDATE (nve_estado) ON nve_nota_venta TO corvella_estacion;
GRANT SELECT ON nve_nota_venta_mov TO corvella_estacion;
