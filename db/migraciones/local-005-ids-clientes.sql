-- Workstation database, change 5: the largest id this workstation gave a new customer.
-- A customer sent to the warehouse takes the warehouse's id there and here, and the
-- warehouse keeps the id it had here as its origin: that id is never given again.
-- Running it again, from the start or after any of its statements, changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS sys_ultimo_id (
  uid_tabla VARCHAR(64) NOT NULL PRIMARY KEY,
  uid_valor BIGINT      NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (5,'ultimo id de cliente dado por la estacion',NOW());
