-- Central database, change 7: what one workstation's key can take from the others is
-- bounded, and a key taken back or renewed stops on every node of a cluster.  Running it
-- again changes nothing.
--
-- Each key is an account of its own (corvella_estacion_N; a renewed key a new account,
-- the same name with one more 0 before the number, so the number reads the same) with a
-- role of its own (the account's name and "_clave"), which holds the workstations' role
-- corvella_estacion_propia.  Taking a key back or renewing it drops that role: a session
-- of the key, on whichever node, holds its rights through the role it was given at its
-- start, so from that moment it can read nothing more (an account dropped or locked
-- alone keeps its sessions' rights).  The account's limits: a few connections on each
-- node, and a bound on each statement.
--
-- Every node watches its own sessions (an event of the node's own: events are not run by
-- the nodes a definition replicates to until "corvella-admin actualizar --central" has
-- been run on each, which enables it there): a session of a workstation's account that
-- sys_estaciones no longer holds as a key in use is ended, and so is one that runs a
-- statement, waits inside a transaction, or holds locks beyond the bounds below.
-- A session's bound cannot be lifted by the session: it may change its own
-- max_statement_time, not this.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

-- When each node last read the send's tables again (corvella_recargar_tablas).
CREATE TABLE IF NOT EXISTS sys_recargas (
  rec_nodo  VARCHAR(128) NOT NULL PRIMARY KEY,
  rec_fecha DATETIME(3)  NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

DELIMITER //

-- The bounds of one key, each in one place.
CREATE OR REPLACE FUNCTION corvella_limite_conexiones() RETURNS INT DETERMINISTIC NO SQL
  RETURN 4//  -- connections of one key at once, on each node
CREATE OR REPLACE FUNCTION corvella_limite_sentencia() RETURNS INT DETERMINISTIC NO SQL
  RETURN 30//  -- seconds a statement runs
CREATE OR REPLACE FUNCTION corvella_limite_transaccion() RETURNS INT DETERMINISTIC NO SQL
  RETURN 5//  -- seconds a transaction holds locks, or waits idle between statements
CREATE OR REPLACE FUNCTION corvella_limite_recarga() RETURNS INT DETERMINISTIC NO SQL
  RETURN 30//  -- seconds between two re-readings of the send's tables on a node

-- The role of the key whose account is `cuenta`.
CREATE OR REPLACE FUNCTION corvella_rol_de_clave(cuenta VARCHAR(80)) RETURNS VARCHAR(128)
  DETERMINISTIC NO SQL
  RETURN CONCAT(cuenta, '_clave')//

-- Gives the account `cuenta` (made, with its password, by corvella-admin) its role of
-- its own, and its limits; a key given before this change loses the workstations' role
-- it held directly.  Run again, it changes nothing.
CREATE OR REPLACE PROCEDURE corvella_preparar_clave(IN cuenta VARCHAR(80))
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE rol VARCHAR(128) DEFAULT QUOTE(corvella_rol_de_clave(cuenta));
  DECLARE usuario VARCHAR(100) DEFAULT CONCAT(QUOTE(cuenta), '@''%''');
  DECLARE limites VARCHAR(100);
  EXECUTE IMMEDIATE CONCAT('CREATE ROLE IF NOT EXISTS ', rol);
  EXECUTE IMMEDIATE CONCAT('GRANT corvella_estacion_propia TO ', rol);
  EXECUTE IMMEDIATE CONCAT('GRANT ', rol, ' TO ', usuario);
  EXECUTE IMMEDIATE CONCAT('SET DEFAULT ROLE ', rol, ' FOR ', usuario);
  BEGIN
    DECLARE CONTINUE HANDLER FOR 1962 BEGIN END; -- not held directly: nothing to take
    EXECUTE IMMEDIATE CONCAT('REVOKE corvella_estacion_propia FROM ', usuario);
  END;
  -- (A statement run this way takes no function of its own.)
  SET limites = CONCAT(' WITH MAX_USER_CONNECTIONS ', corvella_limite_conexiones(),
                       ' MAX_STATEMENT_TIME ', corvella_limite_sentencia());
  EXECUTE IMMEDIATE CONCAT('ALTER USER ', usuario, limites);
END//

-- Takes the key whose account is `cuenta` back: its role dropped (its sessions, on every
-- node, can do nothing more) and the account locked, or dropped with `quitar`.  The
-- sessions themselves are ended by each node's watch.
CREATE OR REPLACE PROCEDURE corvella_retirar_clave(IN cuenta VARCHAR(80), IN quitar BOOLEAN)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE rol VARCHAR(128) DEFAULT QUOTE(corvella_rol_de_clave(cuenta));
  DECLARE usuario VARCHAR(100) DEFAULT CONCAT(QUOTE(cuenta), '@''%''');
  EXECUTE IMMEDIATE CONCAT('DROP ROLE IF EXISTS ', rol);
  BEGIN
    -- A key given before this change held the workstations' role itself.
    DECLARE CONTINUE HANDLER FOR 1962, 1396 BEGIN END;
    EXECUTE IMMEDIATE CONCAT('REVOKE corvella_estacion_propia FROM ', usuario);
  END;
  IF quitar THEN
    EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', usuario);
  ELSE
    EXECUTE IMMEDIATE CONCAT('ALTER USER IF EXISTS ', usuario, ' ACCOUNT LOCK');
  END IF;
END//

-- Ends, on this node, the sessions of a workstation's account that is no key in use, and
-- those beyond a bound: a statement running, a transaction waiting idle since its last
-- statement, or one holding locks since it began (a transaction that only reads, as the
-- refresh's copy of the tables, holds none).  A session gone meanwhile is passed over.
CREATE OR REPLACE PROCEDURE corvella_vigilar_sesiones()
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
  FOR s IN (SELECT p.id FROM information_schema.processlist p
              LEFT JOIN information_schema.innodb_trx t ON t.trx_mysql_thread_id = p.id
             WHERE LEFT(p.user, 18) = 'corvella_estacion_'
               AND (NOT EXISTS (SELECT 1 FROM sys_estaciones e WHERE e.est_cuenta = p.user
                                   AND e.est_revocada IS NULL)
                    OR (p.command = 'Query' AND p.time > corvella_limite_sentencia())
                    OR (p.command = 'Sleep' AND p.time >= corvella_limite_transaccion()
                        AND t.trx_id IS NOT NULL)
                    OR (t.trx_lock_structs > 0
                        AND t.trx_started < NOW() - INTERVAL corvella_limite_transaccion() SECOND)))
  DO
    EXECUTE IMMEDIATE CONCAT('KILL CONNECTION ', s.id);
  END FOR;
END//

-- Has this node read again the tables a send writes, and their triggers with them: a
-- send that finds one of them unreadable calls it before it repeats its transaction
-- (a copy some other program's transaction left so, or one of a path not thought of).
-- This node only, once in corvella_limite_recarga() seconds at most (a call sooner does
-- nothing: the tables were just read again); it waits at most 5 seconds for the
-- statements that use the tables (while it waits, no statement opens them).
CREATE OR REPLACE PROCEDURE corvella_recargar_tablas()
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  INSERT IGNORE INTO sys_recargas (rec_nodo, rec_fecha)
    VALUES (@@wsrep_node_name, '2000-01-01');
  UPDATE sys_recargas SET rec_fecha = NOW(3)
   WHERE rec_nodo = @@wsrep_node_name
     AND rec_fecha < NOW(3) - INTERVAL corvella_limite_recarga() SECOND;
  IF ROW_COUNT() = 1 THEN
    SET STATEMENT lock_wait_timeout = 5 FOR
      FLUSH LOCAL TABLES mae_clientes, nve_nota_venta, nve_nota_venta_mov, nve_nota_venta_pago,
                         sys_formas_pago_detalle_mov;
  ELSE
    COMMIT;
  END IF;
END//

DELIMITER ;

CREATE EVENT IF NOT EXISTS corvella_vigilancia ON SCHEDULE EVERY 1 SECOND
  ON COMPLETION PRESERVE ENABLE
  COMMENT 'termina las sesiones de claves retiradas y las que pasan sus limites'
  DO CALL corvella_vigilar_sesiones();

-- The keys given before this change, each with its role and its limits; those taken
-- back without the workstations' role.
DELIMITER //
BEGIN NOT ATOMIC
  FOR e IN (SELECT est_cuenta, est_revocada FROM sys_estaciones
             WHERE est_cuenta IN (SELECT user FROM mysql.user WHERE host = '%')) DO
    IF e.est_revocada IS NULL THEN
      CALL corvella_preparar_clave(e.est_cuenta);
    ELSE
      CALL corvella_retirar_clave(e.est_cuenta, FALSE);
    END IF;
  END FOR;
END//
DELIMITER ;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (7,'los limites de cada clave; una clave retirada deja de servir en cada nodo',NOW());
