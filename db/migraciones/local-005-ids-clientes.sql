-- Workstation database, change 5: the largest id this workstation gave a new customer.
-- A customer sent to the warehouse takes the warehouse's id there and here, and the
-- warehouse keeps the id it had here as its origin: that id is never given again.
-- Running it again, from the start or after any of its statements, changes nothing.

CREATE TABLE IF NOT EXISTS sys_ultimo_id (
  uid_tabla VARCHAR(64) NOT NULL PRIMARY KEY,
  uid_valor BIGINT      NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (5,'ultimo id de cliente dado por la estacion',NOW());
