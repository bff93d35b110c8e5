-- Workstation database, change 4: how the customer pays each note.  The payment
-- methods and the fields each asks for are the warehouse's master data, copied by the
-- refresh; a note's payment lines and what was entered for each are the workstation's,
-- saved with the note and sent with it.  Running it again changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS sys_formas_pago (
  fpa_id     INT         NOT NULL PRIMARY KEY,
  fpa_nombre VARCHAR(40) NOT NULL DEFAULT '',
  fpa_activa TINYINT     NOT NULL DEFAULT 1, -- 0: no longer offered (kept for the notes that have it)
  fpa_orden  INT         NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- The fields a method asks for, in their order.  fpd_tipo: 'T' text, 'E' whole number,
-- 'M' amount in whole pesos, 'F' date, 'R' RUT with its check digit, 'L' one of
-- fpd_opciones (separated by '|'), 'U' the last four digits of a card (never more).
-- fpd_largo: the most characters it takes.
CREATE TABLE IF NOT EXISTS sys_formas_pago_detalle (
  fpa_id        INT          NOT NULL,
  fpd_id        INT          NOT NULL,
  fpd_etiqueta  VARCHAR(40)  NOT NULL DEFAULT '',
  fpd_tipo      CHAR(1)      NOT NULL DEFAULT 'T',
  fpd_largo     SMALLINT     NOT NULL DEFAULT 20,
  fpd_requerido TINYINT      NOT NULL DEFAULT 0,
  fpd_orden     INT          NOT NULL DEFAULT 0,
  fpd_opciones  VARCHAR(500) NOT NULL DEFAULT '',
  PRIMARY KEY (fpa_id, fpd_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- A note's payment lines: the method and the amount, numbered from 1.
CREATE TABLE IF NOT EXISTS nve_nota_venta_pago (
  nve_id    INT           NOT NULL,
  pag_linea SMALLINT      NOT NULL,
  fpa_id    INT           NOT NULL,
  pag_monto DECIMAL(14,0) NOT NULL DEFAULT 0,
  wst_id    SMALLINT      NOT NULL DEFAULT 0,
  PRIMARY KEY (nve_id, pag_linea)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- What was entered for each field of a payment line's method.
CREATE TABLE IF NOT EXISTS sys_formas_pago_detalle_mov (
  nve_id    INT          NOT NULL,
  pag_linea SMALLINT     NOT NULL,
  fpd_id    INT          NOT NULL,
  fpm_valor VARCHAR(100) NOT NULL DEFAULT '',
  wst_id    SMALLINT     NOT NULL DEFAULT 0,
  PRIMARY KEY (nve_id, pag_linea, fpd_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (4,'formas de pago de las notas',NOW());
