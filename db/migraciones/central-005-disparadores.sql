-- Central database, change 5: a note's quantities are reserved after everything else of
-- the note is written, and a send can have a node read its tables' triggers again.
-- Running it again changes nothing.
--
-- Why.  The server reads a table's triggers each time it opens a new copy of the table
-- (after a start, or when more sessions use the table at once than it keeps copies of).
-- On a cluster node, a session that holds rows another node also writes can be ended
-- by the node at any moment for that other node's write (a conflict); when that
-- happens while the session is reading a table's triggers, the copy keeps them as
-- unreadable ("Trigger '...' has an error in its body") and every session that gets
-- that copy later fails, until the table is flushed.  So, in a transaction of a send,
-- no statement opens a table with triggers once the transaction holds rows other
-- nodes write: the products' reserved quantities (every workstation writes them) and
-- a new customer's id (any node may give the same).  Updating a note also opens the
-- tables tied to it (its lines and payments), for their foreign keys.
--
-- corvella_reservar_nota of change 3 marked the note reserved after the products, so
-- that the note's update opened the note, its lines and its payments with the
-- products held: it now marks the note first, and touches the products last.
-- corvella_anular_nota already annuls the note before it gives the quantities back.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

DELIMITER //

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
  UPDATE nve_nota_venta SET nve_reserva = 'B' WHERE nve_id = nota AND wst_id = de_estacion;
  CALL corvella_mover_reservas(nota, de_estacion, 1);
END//

-- Has this node read again the tables a send writes, and their triggers with them: a
-- send that finds one of them unreadable calls it before it repeats its transaction
-- (a copy some other program's transaction left so, or one of a path not thought of).
-- This node only; it writes nothing, and waits at most 10 seconds for the statements
-- that use the tables.
CREATE OR REPLACE PROCEDURE corvella_recargar_tablas()
  NO SQL SQL SECURITY DEFINER
BEGIN
  SET STATEMENT lock_wait_timeout = 10 FOR
    FLUSH LOCAL TABLES mae_clientes, nve_nota_venta, nve_nota_venta_mov, nve_nota_venta_pago,
                       sys_formas_pago_detalle_mov;
END//

DELIMITER ;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (5,'la reserva de una nota al final; la recarga de las tablas de un envio',NOW());
