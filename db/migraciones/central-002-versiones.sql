-- Central database, change 2: the record of the schema's changes, and the
-- workstations registered at the warehouse.  Brings a database of change 1
-- (central-schema.sql) up; running it again changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

-- Which changes this database has had, one row each: 1 is central-schema.sql.  Each
-- change records itself as its last statement.  The workstations read it (the send
-- refuses a warehouse older than the program needs).
CREATE TABLE IF NOT EXISTS sys_esquema (
  esq_version     INT          NOT NULL PRIMARY KEY,
  esq_descripcion VARCHAR(100) NOT NULL DEFAULT '',
  esq_fecha       DATETIME     NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;
INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (1,'esquema inicial',NOW());

-- The workstations the warehouse knows ("corvella-admin central estacion N").
CREATE TABLE IF NOT EXISTS sys_estaciones (
  wst_id          SMALLINT     NOT NULL PRIMARY KEY,
  est_direcciones VARCHAR(100) NOT NULL DEFAULT '',
  est_alta        DATETIME     NOT NULL,
  est_por         VARCHAR(80)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (2,'registro de versiones y de estaciones',NOW());
