-- Workstation database (db_nota_venta_kelt).
-- Every statement can run again on a database that has it (a set-up cut short is
-- finished by running it once more).
-- Pesos are whole numbers; quantities, stock and percentages carry decimals.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS sys_parametros (
  par_id          INT          NOT NULL PRIMARY KEY,
  par_valor       VARCHAR(100) NOT NULL DEFAULT '',
  par_descripcion VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_usuarios (
  usu_nusuario VARCHAR(30) NOT NULL PRIMARY KEY,
  usu_password VARCHAR(30) NOT NULL DEFAULT '',
  usu_nombre   VARCHAR(60) NOT NULL DEFAULT '',
  ven_id       SMALLINT    NOT NULL DEFAULT 0,
  usu_su       CHAR(2)     NOT NULL DEFAULT 'NO',
  usu_activo   TINYINT     NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- One row per failure reported by the framework screens; nothing here is unique.
CREATE TABLE IF NOT EXISTS sys_error (
  err_formulario  VARCHAR(50)  NOT NULL DEFAULT '',
  err_fecha       VARCHAR(10)  NOT NULL DEFAULT '',
  err_hora        VARCHAR(20)  NOT NULL DEFAULT '',
  usu_nusuario    VARCHAR(30)  NOT NULL DEFAULT '',
  err_numero      BIGINT       NOT NULL DEFAULT 0,
  err_descripcion TEXT,
  err_pc          VARCHAR(100) NOT NULL DEFAULT '',
  KEY (err_fecha)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_vendedores (
  ven_id            SMALLINT      NOT NULL PRIMARY KEY,
  ven_rut           VARCHAR(15)   NOT NULL DEFAULT '',
  ven_nombre        VARCHAR(60)   NOT NULL DEFAULT '',
  ven_fecha_ingreso DATE          NULL,
  zon_id            INT           NOT NULL DEFAULT 0,
  ven_ciudad        VARCHAR(50)   NOT NULL DEFAULT '',
  ven_comision      DECIMAL(6,2)  NOT NULL DEFAULT 0,
  ven_clave         VARCHAR(30)   NOT NULL DEFAULT '',
  ven_ventas_mes    DECIMAL(14,0) NOT NULL DEFAULT 0,
  UNIQUE KEY (ven_rut)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_zonas (
  zon_id     INT         NOT NULL PRIMARY KEY,
  zon_nombre VARCHAR(50) NOT NULL DEFAULT '',
  zon_activa CHAR(2)     NOT NULL DEFAULT 'SI'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_ciudades (
  ciu_id     INT         NOT NULL PRIMARY KEY,
  ciu_nombre VARCHAR(50) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS mae_tipo_cliente (
  tcp_id        INT          NOT NULL PRIMARY KEY,
  tcp_nombre    VARCHAR(50)  NOT NULL DEFAULT '',
  tcp_descuento DECIMAL(6,2) NOT NULL DEFAULT 0,
  UNIQUE KEY (tcp_nombre)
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
  -- As in the central table (where a customer created on a workstation came from),
  -- so that the refresh copies customers column for column.
  wst_origen            SMALLINT      NULL,
  cli_id_origen         INT           NULL,
  KEY (cli_nombre),
  KEY (cli_rut),
  KEY (clv_codigo_barra)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS nve_nota_venta (
  nve_id          INT           NOT NULL PRIMARY KEY,
  wst_id          SMALLINT      NOT NULL DEFAULT 0,
  nve_fecha       DATE          NOT NULL,
  nve_hora        TIME          NOT NULL,
  ven_id          SMALLINT      NOT NULL DEFAULT 0,
  cli_id          INT           NOT NULL,
  nve_estado      CHAR(2)       NOT NULL DEFAULT 'ED',
  nve_total       DECIMAL(14,0) NOT NULL DEFAULT 0,
  nve_enviado     CHAR(2)       NOT NULL DEFAULT 'NO',
  nve_observacion VARCHAR(250)  NOT NULL DEFAULT '',
  nve_dia         VARCHAR(10)   NOT NULL DEFAULT '',
  KEY (nve_estado),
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
  KEY (nve_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS gne_facturas (
  fac_numero INT           NOT NULL PRIMARY KEY,
  fac_fecha  DATE          NOT NULL,
  nve_id     INT           NOT NULL DEFAULT 0,
  wst_id     SMALLINT      NOT NULL DEFAULT 0,
  fac_total  DECIMAL(14,0) NOT NULL DEFAULT 0,
  fac_saldo  DECIMAL(14,0) NOT NULL DEFAULT 0,
  fac_estado TINYINT       NOT NULL DEFAULT 1,
  cli_id     INT           NOT NULL,
  KEY (cli_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS gne_nota_credito_cli (
  ncc_numero INT           NOT NULL PRIMARY KEY,
  ncc_fecha  DATE          NOT NULL,
  fac_numero INT           NOT NULL,
  caj_id     INT           NOT NULL DEFAULT 0,
  ncc_valor  DECIMAL(14,0) NOT NULL DEFAULT 0,
  ncc_saldo  DECIMAL(14,0) NOT NULL DEFAULT 0,
  ncc_estado VARCHAR(5)    NOT NULL DEFAULT 'OK',
  cli_id     INT           NOT NULL,
  KEY (cli_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- Parametric framework: described tables, their fields, and key counters.
CREATE TABLE IF NOT EXISTS sys_tabla_parametrica (
  tpa_id                INT          NOT NULL PRIMARY KEY,
  tpa_titulo            VARCHAR(100) NOT NULL DEFAULT '',
  tpa_tabla_origen      VARCHAR(64)  NOT NULL DEFAULT '',
  tpa_where_visor       VARCHAR(500) NOT NULL DEFAULT '',
  tpa_order_visor       VARCHAR(200) NOT NULL DEFAULT '',
  tpa_automatico        CHAR(2)      NOT NULL DEFAULT 'SI',
  tpa_formulario        VARCHAR(50)  NOT NULL DEFAULT '',
  tpa_id_autoincremento INT          NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- Fields are returned in the order of tpm_orden within their table.
CREATE TABLE IF NOT EXISTS sys_tabla_parametrica_mov (
  tpa_id                           INT          NOT NULL,
  tpm_orden                        INT          NOT NULL,
  tpm_nombre_campo                 VARCHAR(64)  NOT NULL DEFAULT '',
  tpm_titulo_campo                 VARCHAR(60)  NOT NULL DEFAULT '',
  tpm_tipo_dato                    CHAR(1)      NOT NULL DEFAULT 'T',
  tpm_cantidad_decimal             INT          NOT NULL DEFAULT 0,
  tpm_tipo_control                 VARCHAR(20)  NOT NULL DEFAULT 'text',
  tpm_longitud_control             INT          NOT NULL DEFAULT 1500,
  tpm_maxlength                    INT          NOT NULL DEFAULT 0,
  tpm_indice_combo                 VARCHAR(64)  NOT NULL DEFAULT '',
  tpm_cadena_combo                 VARCHAR(64)  NOT NULL DEFAULT '',
  tpm_tabla_combo                  VARCHAR(64)  NOT NULL DEFAULT '',
  tpm_filtro_combo                 VARCHAR(200) NOT NULL DEFAULT '',
  tpm_orden_combo                  VARCHAR(100) NOT NULL DEFAULT '',
  tpm_graba_del_control            VARCHAR(10)  NOT NULL DEFAULT 'texto',
  tpm_dato_requerido               CHAR(2)      NOT NULL DEFAULT 'NO',
  tpm_primary_key                  CHAR(2)      NOT NULL DEFAULT 'NO',
  tpm_primary_key_autoincremento   CHAR(2)      NOT NULL DEFAULT 'NO',
  tpm_primary_key_editable         CHAR(2)      NOT NULL DEFAULT 'SI',
  tpm_es_rut                       CHAR(2)      NOT NULL DEFAULT 'NO',
  tpm_permite_dato_duplicado       CHAR(2)      NOT NULL DEFAULT 'SI',
  tpm_solo_actualiza_sistema       CHAR(2)      NOT NULL DEFAULT 'NO',
  tpm_muestra_grilla_visualizacion CHAR(2)      NOT NULL DEFAULT 'SI',
  tpa_editable_ficha               CHAR(2)      NOT NULL DEFAULT 'SI',
  PRIMARY KEY (tpa_id, tpm_orden)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS sys_autoincremento (
  tpa_id                INT NOT NULL PRIMARY KEY,
  aut_indice_en_tabla   INT NOT NULL DEFAULT 0,
  aut_indice_en_espera  INT NOT NULL DEFAULT 1,
  aut_numero_incremento INT NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;
