-- Workstation database, change 3: what each refresh copied, so that the next one
-- copies again only the tables that changed, at the warehouse or here.  Running it
-- again changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

-- One row per table the refresh copies: its checksum (CHECKSUM TABLE) at the
-- warehouse when it was read, and of the local copy right after it was loaded.  No
-- row: the table is copied.
CREATE TABLE IF NOT EXISTS sys_actualizacion (
  act_tabla        VARCHAR(64)  NOT NULL PRIMARY KEY,
  act_suma_central BIGINT       NOT NULL,
  act_suma_local   BIGINT       NOT NULL,
  act_nodo         VARCHAR(100) NOT NULL DEFAULT '',
  act_fecha        DATETIME     NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (3,'tablas copiadas por la actualizacion',NOW());
