-- Central database, change 3: each workstation's own account, and the warehouse's own
-- checks of whose rows they are.  Running it again changes nothing.
--
-- A workstation's own account ("corvella-admin central estacion N") is recorded in
-- sys_estaciones.  Whatever a session of such an account sends, the warehouse itself
-- checks here that it is that workstation's: its notes and lines carry its number,
-- its new customers its origin, it annuls only its own notes still "PF", and no
-- workstation states a reserved quantity -- the warehouse reserves a note's lines and
-- gives them back itself (corvella_reservar_nota, corvella_anular_nota).  A session
-- is known by SESSION_USER(), the account it logged in with: inside a trigger, a view
-- or a procedure of definer rights CURRENT_USER() is the definer.  The workstations
-- cannot read sys_estaciones nor its record.
--
-- Sessions of other accounts (the shared account of the workstations not moved yet,
-- the warehouse's own staff) are not a workstation's: they pass as before.  A
-- workstation's account is named corvella_estacion_N; one of that name that
-- sys_estaciones does not know is refused like a revoked one.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

ALTER TABLE sys_estaciones
  ADD COLUMN IF NOT EXISTS est_cuenta   VARCHAR(80) NULL,
  ADD COLUMN IF NOT EXISTS est_revocada DATETIME    NULL;
CREATE UNIQUE INDEX IF NOT EXISTS cuenta ON sys_estaciones (est_cuenta);

-- What was done with each workstation's key: when, which workstation, by whom.
-- Workstation 0 is the shared account.
CREATE TABLE IF NOT EXISTS sys_estaciones_registro (
  reg_id     BIGINT      NOT NULL AUTO_INCREMENT PRIMARY KEY,
  reg_fecha  DATETIME    NOT NULL,
  wst_id     SMALLINT    NOT NULL,
  reg_accion VARCHAR(40) NOT NULL,
  reg_por    VARCHAR(80) NOT NULL DEFAULT '',
  KEY (wst_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- Which account sent each note, and who reserved its quantities: 'E' the workstation,
-- by a statement of its own (every note before this change, and those a program of
-- before sends with the shared account); 'N' nobody yet (a workstation's own account
-- inserted it, and its lines may still come); 'B' the warehouse, from its lines.
ALTER TABLE nve_nota_venta
  ADD COLUMN IF NOT EXISTS nve_cuenta  VARCHAR(80) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS nve_reserva CHAR(1)     NOT NULL DEFAULT 'E';
CREATE INDEX IF NOT EXISTS nota_reserva ON nve_nota_venta (nve_id, wst_id, nve_reserva);

-- A line a workstation's own account inserts is tied to its note while the note is
-- open ('N'): the engine itself refuses a line of a note that is not there or no longer
-- open (the warehouse reserved it), and the tie follows the note when it is reserved.
-- Lines of other accounts, and those before this change, are not tied (NULL).
ALTER TABLE nve_nota_venta_mov ADD COLUMN IF NOT EXISTS nvm_abierta CHAR(1) NULL DEFAULT NULL;
ALTER TABLE nve_nota_venta_mov ALTER COLUMN nvm_abierta SET DEFAULT 'N';
ALTER TABLE nve_nota_venta_mov
  ADD CONSTRAINT linea_de_nota_abierta FOREIGN KEY IF NOT EXISTS (nve_id, wst_id, nvm_abierta)
  REFERENCES nve_nota_venta (nve_id, wst_id, nve_reserva) ON UPDATE CASCADE ON DELETE CASCADE;

DELIMITER //

-- A workstation's own account is named corvella_estacion_N: a session of any other
-- account costs the checks below one comparison of its name.
-- The workstation whose own account this session logged in with; 0 when it is no
-- workstation's own account; -1 when its key was taken back, or it is not registered.
CREATE OR REPLACE FUNCTION corvella_estacion_sesion() RETURNS INT
  READS SQL DATA SQL SECURITY DEFINER
  RETURN IF(SESSION_USER() NOT LIKE 'corvella\_estacion\_%', 0,
            COALESCE((SELECT IF(est_revocada IS NULL, wst_id, -1) FROM sys_estaciones
                      WHERE est_cuenta = SUBSTRING_INDEX(SESSION_USER(), '@', 1)), -1))//

-- Why the warehouse refuses a row of workstation `de_estacion` (`que`: 'LA NOTA', ...)
-- from a session of workstation `estacion` (corvella_estacion_sesion); NULL when it does
-- not.  The one place of these texts: the procedures and the triggers say them.
CREATE OR REPLACE FUNCTION corvella_rechazo_estacion(estacion INT, de_estacion INT,
                                                     que VARCHAR(60)) RETURNS VARCHAR(200)
  DETERMINISTIC NO SQL SQL SECURITY DEFINER
  RETURN IF(estacion < 0, 'ESTA ESTACION NO ESTA AUTORIZADA EN BODEGA',
            IF(estacion > 0 AND (de_estacion IS NULL OR de_estacion <> estacion),
               CONCAT(que, ' ES DE LA ESTACION ', COALESCE(de_estacion, '(NINGUNA)'),
                      ', NO DE LA ESTACION ', estacion, ': BODEGA NO LO ACEPTA'),
               NULL))//

-- Refuses a session whose key was taken back, and a row of another workstation (in the
-- procedures; a trigger signals the same text itself: a trigger that called a procedure
-- was seen, on a cluster node, to fail to load when its table was first opened inside
-- one of these procedures).
CREATE OR REPLACE PROCEDURE corvella_exigir_estacion(IN estacion INT, IN de_estacion INT,
                                                     IN que VARCHAR(60))
  NO SQL SQL SECURITY DEFINER
BEGIN
  DECLARE texto VARCHAR(200) DEFAULT corvella_rechazo_estacion(estacion, de_estacion, que);
  IF texto IS NOT NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
  END IF;
END//

-- A new customer of a workstation carries its origin, and the next id.
CREATE OR REPLACE TRIGGER corvella_cliente_nuevo BEFORE INSERT ON mae_clientes FOR EACH ROW
BEGIN
  DECLARE estacion INT;
  DECLARE texto VARCHAR(200);
  IF SESSION_USER() LIKE 'corvella\_estacion\_%' THEN
    SET estacion = corvella_estacion_sesion();
    SET texto = corvella_rechazo_estacion(estacion, NEW.wst_origen, 'EL CLIENTE');
    IF texto IS NOT NULL THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
    END IF;
    IF NEW.cli_id_origen IS NULL THEN
      SIGNAL SQLSTATE '45000'
        SET MESSAGE_TEXT = 'UN CLIENTE NUEVO DEBE LLEVAR SU NUMERO EN LA ESTACION: BODEGA NO LO ACEPTA';
    END IF;
    -- The id after the largest, as the send takes it with sys_bloqueos locked.  Another
    -- send that took the same id first (on another node of a cluster) is a conflict:
    -- the send repeats it with the next one.
    IF NEW.cli_id <> (SELECT COALESCE(MAX(cli_id), 0) + 1 FROM mae_clientes) THEN
      SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,
        MESSAGE_TEXT = 'EL ID DEL CLIENTE NUEVO NO ES EL SIGUIENTE DE BODEGA; SE REPITE';
    END IF;
  END IF;
END//

-- A note of the session's workstation, sent "PF"; its quantities not yet reserved.
CREATE OR REPLACE TRIGGER corvella_nota_nueva BEFORE INSERT ON nve_nota_venta FOR EACH ROW
BEGIN
  DECLARE estacion INT;
  DECLARE texto VARCHAR(200);
  IF SESSION_USER() LIKE 'corvella\_estacion\_%' THEN
    SET estacion = corvella_estacion_sesion();
    IF estacion < 0 OR NEW.wst_id <> estacion THEN
      SET texto = corvella_rechazo_estacion(estacion, NEW.wst_id, 'LA NOTA');
      IF texto IS NOT NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
      END IF;
    END IF;
    IF NEW.nve_estado <> 'PF' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'UNA NOTA SE ENVIA EN ESTADO PF: BODEGA NO LA ACEPTA';
    END IF;
    SET NEW.nve_reserva = 'N';
  ELSE
    SET NEW.nve_reserva = 'E';
  END IF;
  SET NEW.nve_cuenta = LEFT(SUBSTRING_INDEX(SESSION_USER(), '@', 1), 80);
END//

-- A line of the session's workstation only.  The workstation is the number in the
-- account's name; that its note is there and still open, the tie above says (its
-- note's row only a registered workstation whose key stands can insert).
CREATE OR REPLACE TRIGGER corvella_linea_nueva BEFORE INSERT ON nve_nota_venta_mov FOR EACH ROW
BEGIN
  DECLARE estacion INT;
  DECLARE texto VARCHAR(200);
  IF SESSION_USER() LIKE 'corvella\_estacion\_%' THEN
    SET estacion = CAST(SUBSTRING_INDEX(SUBSTRING(SESSION_USER(), 19), '@', 1) AS SIGNED);
    IF NEW.wst_id <> estacion THEN
      SET texto = corvella_rechazo_estacion(estacion, NEW.wst_id, 'LA LINEA');
      IF texto IS NOT NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
      END IF;
    END IF;
    SET NEW.nvm_abierta = 'N';
  ELSE
    SET NEW.nvm_abierta = NULL;
  END IF;
END//

-- The reserved quantities of a note's products, taken (1) or given back (-1): the sum
-- of its lines for each product, one product row at a time by its key, in ascending
-- order of code, as every send does, so that two sends that reserve the same products
-- wait for each other instead of deadlocking.
CREATE OR REPLACE PROCEDURE corvella_mover_reservas(IN nota INT, IN de_estacion SMALLINT,
                                                    IN signo INT)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  FOR linea IN (SELECT pro_codigo_plu AS producto, SUM(nvm_cantidad) AS cantidad
                  FROM nve_nota_venta_mov WHERE nve_id = nota AND wst_id = de_estacion
                 GROUP BY pro_codigo_plu ORDER BY pro_codigo_plu) DO
    UPDATE mae_productos SET pro_reservado_sv = pro_reservado_sv + signo * linea.cantidad
     WHERE pro_codigo_plu = linea.producto;
  END FOR;
END//

-- Reserves the quantities of a note just sent, once: a note a workstation's own
-- account sent ('N'), or one the shared account sent ('E', programs of before
-- reserve their own and never call this).
CREATE OR REPLACE PROCEDURE corvella_reservar_nota(IN nota INT, IN de_estacion SMALLINT)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE estacion INT DEFAULT corvella_estacion_sesion();
  DECLARE reserva CHAR(1) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET reserva = NULL;
  CALL corvella_exigir_estacion(estacion, de_estacion, 'LA NOTA');
  SELECT nve_reserva INTO reserva FROM nve_nota_venta
   WHERE nve_id = nota AND wst_id = de_estacion FOR UPDATE;
  IF reserva IS NULL THEN
    SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,
      MESSAGE_TEXT = 'LA NOTA POR RESERVAR NO ESTA EN BODEGA; SE REPITE';
  END IF;
  IF NOT (reserva = 'N' OR (reserva = 'E' AND estacion = 0)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'LA NOTA YA TIENE SUS CANTIDADES RESERVADAS';
  END IF;
  CALL corvella_mover_reservas(nota, de_estacion, 1);
  UPDATE nve_nota_venta SET nve_reserva = 'B' WHERE nve_id = nota AND wst_id = de_estacion;
END//

-- Annuls a note of the session's workstation that is still "PF": it becomes "NU" and
-- the quantities reserved for it go back, once (the row stays locked from the read of
-- its state to the end of the transaction).  A note the warehouse has taken further,
-- annulled already, or not there, is left as it is: the caller reads its state.
CREATE OR REPLACE PROCEDURE corvella_anular_nota(IN nota INT, IN de_estacion SMALLINT)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE estacion INT DEFAULT corvella_estacion_sesion();
  DECLARE estado CHAR(2) DEFAULT NULL;
  DECLARE reserva CHAR(1) DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET estado = NULL;
  CALL corvella_exigir_estacion(estacion, de_estacion, 'LA NOTA');
  SELECT nve_estado, nve_reserva INTO estado, reserva FROM nve_nota_venta
   WHERE nve_id = nota AND wst_id = de_estacion FOR UPDATE;
  IF estado = 'PF' THEN
    UPDATE nve_nota_venta SET nve_estado = 'NU' WHERE nve_id = nota AND wst_id = de_estacion;
    IF reserva <> 'N' THEN
      CALL corvella_mover_reservas(nota, de_estacion, -1);
    END IF;
  END IF;
END//

DELIMITER ;

-- What a workstation reads back of its notes: its own, and only those (every note for
-- a session that is no workstation's own account).  The session's workstation is read
-- once a query.
CREATE OR REPLACE SQL SECURITY DEFINER VIEW vis_notas_estacion AS
  SELECT nve_id, wst_id, nve_fecha, nve_hora, ven_id, cli_id, nve_estado, nve_total,
         nve_enviado, nve_observacion, nve_dia
    FROM nve_nota_venta
   WHERE SESSION_USER() NOT LIKE 'corvella\_estacion\_%'
      OR wst_id = (SELECT wst_id FROM sys_estaciones WHERE est_revocada IS NULL AND
                   est_cuenta = SUBSTRING_INDEX(SESSION_USER(), '@', 1));
CREATE OR REPLACE SQL SECURITY DEFINER VIEW vis_lineas_estacion AS
  SELECT nve_id, pro_codigo_plu, pro_descripcion, pro_stock, nvm_plista, nvm_cantidad,
         nvm_descuento, nvm_total, wst_id, nvm_id
    FROM nve_nota_venta_mov
   WHERE SESSION_USER() NOT LIKE 'corvella\_estacion\_%'
      OR wst_id = (SELECT wst_id FROM sys_estaciones WHERE est_revocada IS NULL AND
                   est_cuenta = SUBSTRING_INDEX(SESSION_USER(), '@', 1));

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (3,'una cuenta por estacion y los controles de bodega',NOW());
