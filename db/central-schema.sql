-- Central warehouse database (db_kelt_bodega): the tables the workstations send to
-- and refresh their master data from.
-- Every statement can run again on a database that has it (a set-up cut short is
-- finished by running it once more).
--
-- It also runs on a Galera cluster, which replicates InnoDB tables only and needs a
-- primary key on every table to apply rows on the other nodes: every table here is
-- InnoDB with a primary key, and nothing uses LOCK TABLES.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS mae_clientes (
  cli_id                INT           NOT NULL PRIMARY KEY,
  cli_rut               VARCHAR(15)   NOT NULL DEFAULT '',
  cli_nombre            VARCHAR(100)  NOT NULL DEFAULT '',
  cli_direccion         VARCHAR(100)  NOT NULL DEFAULT '',
  cli_sucursal          VARCHAR(60)   NOT NULL DEFAULT '',
  cli_ciudad            VARCHAR(50)   NOT NULL DEFAULT '',
  cli_comuna            VARCHAR(50)   NOT NULL DEFAULT '',
  cli_giro              VARCHAR(100)  NOT NULL DEFAULT '',
  cli_fantasia          VARCHAR(100)  NOT NULL DEFAULT '',
  cli_fpago             VARCHAR(50)   NOT NULL DEFAULT '',
  cli_nombre_contacto   VARCHAR(60)   NOT NULL DEFAULT '',
  cli_cargo             VARCHAR(50)   NOT NULL DEFAULT '',
  cli_telefono          VARCHAR(30)   NOT NULL DEFAULT '',
  cli_fax               VARCHAR(30)   NOT NULL DEFAULT '',
  cli_celular           VARCHAR(30)   NOT NULL DEFAULT '',
  cli_mail              VARCHAR(100)  NOT NULL DEFAULT '',
  tcp_id                INT           NOT NULL DEFAULT 1,
  cli_fecha_nacimiento  DATE          NULL,
  cli_activo            CHAR(1)       NOT NULL DEFAULT '1',
  cli_limite_credito    DECIMAL(14,0) NOT NULL DEFAULT 0,
  cli_sobrecargo        DECIMAL(6,2)  NOT NULL DEFAULT 0,
  cli_credito_ilimitado CHAR(2)       NOT NULL DEFAULT 'NO',
  cli_descuento_venta   DECIMAL(6,2)  NOT NULL DEFAULT 0,
  cli_rapel             TINYINT       NOT NULL DEFAULT 0,
  cli_motivo_bloqueo    VARCHAR(200)  NOT NULL DEFAULT '',
  lpr_id                INT           NOT NULL DEFAULT 0,
  clv_codigo_barra      VARCHAR(20)   NOT NULL DEFAULT '',
  rut_id                INT           NOT NULL DEFAULT 0,
  rut_orden             INT           NOT NULL DEFAULT 0,
  -- Where a customer created on a workstation came from: a send repeated after a
  -- half-finished one finds the customer here instead of creating it twice.
  wst_origen            SMALLINT      NULL,
  cli_id_origen         INT           NULL,
  UNIQUE KEY origen (wst_origen, cli_id_origen),
  KEY (cli_nombre),
  KEY (cli_rut)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- Every workstation numbers its notes on its own: a note is (nve_id, wst_id).
CREATE TABLE IF NOT EXISTS nve_nota_venta (
  nve_id          INT           NOT NULL,
  wst_id          SMALLINT      NOT NULL,
  nve_fecha       DATE          NOT NULL,
  nve_hora        TIME          NOT NULL,
  ven_id          SMALLINT      NOT NULL DEFAULT 0,
  cli_id          INT           NOT NULL,
  nve_estado      CHAR(2)       NOT NULL DEFAULT 'PF',
  nve_total       DECIMAL(14,0) NOT NULL DEFAULT 0,
  nve_enviado     CHAR(2)       NOT NULL DEFAULT 'SI',
  nve_observacion VARCHAR(250)  NOT NULL DEFAULT '',
  nve_dia         VARCHAR(10)   NOT NULL DEFAULT '',
  PRIMARY KEY (nve_id, wst_id),
  KEY (cli_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS nve_nota_venta_mov (
  nve_id          INT           NOT NULL,
  pro_codigo_plu  INT           NOT NULL,
  pro_descripcion VARCHAR(100)  NOT NULL DEFAULT '',
  pro_stock       DECIMAL(14,2) NOT NULL DEFAULT 0,
  nvm_plista      DECIMAL(14,2) NOT NULL DEFAULT 0,
  nvm_cantidad    DECIMAL(14,2) NOT NULL DEFAULT 0,
  nvm_descuento   DECIMAL(6,2)  NOT NULL DEFAULT 0,
  nvm_total       DECIMAL(14,0) NOT NULL DEFAULT 0,
  wst_id          SMALLINT      NOT NULL DEFAULT 0,
  -- The line's own number, given by the server: the send names every column but
  -- this one.  On a cluster each node hands out numbers of its own.
  nvm_id          BIGINT        NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (nvm_id),
  KEY nota_estacion (nve_id, wst_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_productos (
  pro_codigo_plu        INT           NOT NULL PRIMARY KEY,
  pro_codigo_barra      VARCHAR(20)   NOT NULL DEFAULT '',
  pro_nombre_producto   VARCHAR(100)  NOT NULL DEFAULT '',
  pro_precio_fiscal     DECIMAL(14,0) NOT NULL DEFAULT 0,
  pro_descto_general    DECIMAL(6,2)  NOT NULL DEFAULT 0,
  pro_descto_rapel      DECIMAL(6,2)  NOT NULL DEFAULT 0,
  pro_unidades_embalaje INT           NOT NULL DEFAULT 1,
  pro_activo            TINYINT       NOT NULL DEFAULT 1,
  pro_stock_minimo      DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_stock_critico     DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_entradas_bodega   DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_salidas_bodega    DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_mermas_bodega     DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_ajustes_bodega    DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_consumo_bodega    DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_entradas_sv       DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_salidas_sv        DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_mermas_sv         DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_ajustes_sv        DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_consumo_sv        DECIMAL(14,2) NOT NULL DEFAULT 0,
  pro_reservado_sv      DECIMAL(14,2) NOT NULL DEFAULT 0,
  KEY (pro_nombre_producto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_lista_precios (
  lpr_id     INT         NOT NULL PRIMARY KEY,
  lpr_nombre VARCHAR(60) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_lista_precios_mov (
  lpr_id         INT           NOT NULL,
  pro_codigo_plu INT           NOT NULL,
  lpm_precio     DECIMAL(14,0) NOT NULL DEFAULT 0,
  PRIMARY KEY (lpr_id, pro_codigo_plu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- One row per number that several workstations take at the same moment: a send locks
-- the row for the length of its transaction, so each new customer gets its own id.
CREATE TABLE IF NOT EXISTS sys_bloqueos (
  bloqueo VARCHAR(30) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;
INSERT IGNORE INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes');
