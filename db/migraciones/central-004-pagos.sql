-- Central database, change 4: how the customer pays each note.  The payment methods
-- and their fields are the warehouse's master data (the refresh copies them to every
-- workstation); a note's payment lines and their values arrive with the note, in the
-- note's own transaction.  Running it again changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

CREATE TABLE IF NOT EXISTS sys_formas_pago (
  fpa_id     INT         NOT NULL PRIMARY KEY,
  fpa_nombre VARCHAR(40) NOT NULL DEFAULT '',
  fpa_activa TINYINT     NOT NULL DEFAULT 1,
  fpa_orden  INT         NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- As on the workstation: fpd_tipo 'T' text, 'E' whole number, 'M' amount, 'F' date,
-- 'R' RUT, 'L' one of fpd_opciones ('|' between them), 'U' a card's last four digits.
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

-- A note's payment lines, and what was entered for each: never without their note and
-- payment line (none of them comes from a program of before).  Rows a workstation's own
-- key inserts are also tied to their note while it is open, as its lines are (change 3).
CREATE TABLE IF NOT EXISTS nve_nota_venta_pago (
  nve_id      INT           NOT NULL,
  wst_id      SMALLINT      NOT NULL,
  pag_linea   SMALLINT      NOT NULL,
  fpa_id      INT           NOT NULL,
  pag_monto   DECIMAL(14,0) NOT NULL DEFAULT 0,
  pag_abierta CHAR(1)       NULL DEFAULT 'N',
  PRIMARY KEY (nve_id, wst_id, pag_linea),
  CONSTRAINT pago_de_nota FOREIGN KEY (nve_id, wst_id)
    REFERENCES nve_nota_venta (nve_id, wst_id) ON DELETE CASCADE,
  CONSTRAINT pago_de_nota_abierta FOREIGN KEY (nve_id, wst_id, pag_abierta)
    REFERENCES nve_nota_venta (nve_id, wst_id, nve_reserva) ON UPDATE CASCADE ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS sys_formas_pago_detalle_mov (
  nve_id      INT          NOT NULL,
  wst_id      SMALLINT     NOT NULL,
  pag_linea   SMALLINT     NOT NULL,
  fpd_id      INT          NOT NULL,
  fpm_valor   VARCHAR(100) NOT NULL DEFAULT '',
  fpm_abierta CHAR(1)      NULL DEFAULT 'N',
  PRIMARY KEY (nve_id, wst_id, pag_linea, fpd_id),
  CONSTRAINT valor_de_pago FOREIGN KEY (nve_id, wst_id, pag_linea)
    REFERENCES nve_nota_venta_pago (nve_id, wst_id, pag_linea) ON DELETE CASCADE,
  CONSTRAINT valor_de_nota_abierta FOREIGN KEY (nve_id, wst_id, fpm_abierta)
    REFERENCES nve_nota_venta (nve_id, wst_id, nve_reserva) ON UPDATE CASCADE ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

DELIMITER //

-- A payment row of the session's workstation only (the number in its account's name);
-- other accounts' rows are not tied.
CREATE OR REPLACE TRIGGER corvella_pago_nuevo BEFORE INSERT ON nve_nota_venta_pago FOR EACH ROW
BEGIN
  DECLARE estacion INT;
  DECLARE texto VARCHAR(200);
  IF SESSION_USER() LIKE 'corvella\_estacion\_%' THEN
    SET estacion = CAST(SUBSTRING_INDEX(SUBSTRING(SESSION_USER(), 19), '@', 1) AS SIGNED);
    IF NEW.wst_id <> estacion THEN
      SET texto = corvella_rechazo_estacion(estacion, NEW.wst_id, 'EL PAGO');
      IF texto IS NOT NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
      END IF;
    END IF;
    SET NEW.pag_abierta = 'N';
  ELSE
    SET NEW.pag_abierta = NULL;
  END IF;
END//

CREATE OR REPLACE TRIGGER corvella_valor_pago_nuevo BEFORE INSERT ON sys_formas_pago_detalle_mov
FOR EACH ROW
BEGIN
  DECLARE estacion INT;
  DECLARE texto VARCHAR(200);
  IF SESSION_USER() LIKE 'corvella\_estacion\_%' THEN
    SET estacion = CAST(SUBSTRING_INDEX(SUBSTRING(SESSION_USER(), 19), '@', 1) AS SIGNED);
    IF NEW.wst_id <> estacion THEN
      SET texto = corvella_rechazo_estacion(estacion, NEW.wst_id, 'EL PAGO');
      IF texto IS NOT NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
      END IF;
    END IF;
    SET NEW.fpm_abierta = 'N';
  ELSE
    SET NEW.fpm_abierta = NULL;
  END IF;
END//

DELIMITER ;

-- What a workstation reads back of its notes' payments: its own only.
CREATE OR REPLACE SQL SECURITY DEFINER VIEW vis_pagos_estacion AS
  SELECT nve_id, wst_id, pag_linea, fpa_id, pag_monto
    FROM nve_nota_venta_pago
   WHERE SESSION_USER() NOT LIKE 'corvella\_estacion\_%'
      OR wst_id = (SELECT wst_id FROM sys_estaciones WHERE est_revocada IS NULL AND
                   est_cuenta = SUBSTRING_INDEX(SESSION_USER(), '@', 1));
CREATE OR REPLACE SQL SECURITY DEFINER VIEW vis_valores_pago_estacion AS
  SELECT nve_id, wst_id, pag_linea, fpd_id, fpm_valor
    FROM sys_formas_pago_detalle_mov
   WHERE SESSION_USER() NOT LIKE 'corvella\_estacion\_%'
      OR wst_id = (SELECT wst_id FROM sys_estaciones WHERE est_revocada IS NULL AND
                   est_cuenta = SUBSTRING_INDEX(SESSION_USER(), '@', 1));

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (4,'formas de pago de las notas',NOW());
