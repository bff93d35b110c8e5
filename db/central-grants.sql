-- The workstations' account on the central warehouse database: exactly what the send
-- and the refresh need, and nothing on any other database.  Run it on the central
-- database as an administrator, after the schema:
--     mariadb db_kelt_bodega < db/central-grants.sql
-- (on a cluster, on any one node), after db/migraciones/central-*.sql.  It can be run
-- again at any time: it takes away whatever else the account had, ALL PRIVILEGES
-- included.
--
-- The rights belong to the role corvella_estacion, the account's default role; every
-- table below is the database the script runs in.
--
-- What each right is for:
--   the send:     new customers (insert, and the origin that makes a repeated send
--                 find them), the next customer id (read the largest id after locking
--                 the row 'mae_clientes' of sys_bloqueos), notes and their lines
--                 (insert; read back a half-sent note), the reserved quantities
--                 (pro_reservado_sv), the annulments (a note's state, its lines);
--   the refresh:  customers, products and price lists, read whole;
--   both:         the schema's version (the send refuses an older warehouse).
-- Nothing may be deleted, no price, name or other master data changed, no table
-- created, altered or dropped.

CREATE ROLE IF NOT EXISTS corvella_estacion;
REVOKE ALL PRIVILEGES, GRANT OPTION FROM corvella_estacion;

GRANT SELECT,
      INSERT (cli_id, cli_rut, cli_nombre, cli_direccion, cli_ciudad, cli_nombre_contacto,
              cli_cargo, cli_telefono, cli_fax, cli_celular, cli_mail, tcp_id,
              cli_fecha_nacimiento, cli_activo, cli_limite_credito, cli_giro, cli_sobrecargo,
              cli_credito_ilimitado, cli_descuento_venta, cli_sucursal, clv_codigo_barra,
              rut_id, rut_orden),
      UPDATE (wst_origen, cli_id_origen)
  ON mae_clientes TO corvella_estacion;
GRANT SELECT, UPDATE (pro_reservado_sv) ON mae_productos TO corvella_estacion;
GRANT SELECT ON mae_lista_precios TO corvella_estacion;
GRANT SELECT ON mae_lista_precios_mov TO corvella_estacion;
GRANT SELECT,
      INSERT (nve_id, wst_id, nve_fecha, nve_hora, ven_id, cli_id, nve_estado, nve_total,
              nve_enviado, nve_observacion, nve_dia),
      UPDATE (nve_estado)
  ON nve_nota_venta TO corvella_estacion;
GRANT SELECT,
      INSERT (nve_id, pro_codigo_plu, pro_descripcion, pro_stock, nvm_plista, nvm_cantidad,
              nvm_descuento, nvm_total, wst_id)
  ON nve_nota_venta_mov TO corvella_estacion;
GRANT SELECT, INSERT (bloqueo) ON sys_bloqueos TO corvella_estacion;
GRANT SELECT ON sys_esquema TO corvella_estacion;

CREATE USER IF NOT EXISTS 'vantrel_db'@'%' IDENTIFIED BY 'qorvant583';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'vantrel_db'@'%';
GRANT corvella_estacion TO 'vantrel_db'@'%';
SET DEFAULT ROLE corvella_estacion FOR 'vantrel_db'@'%';
