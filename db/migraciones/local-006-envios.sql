-- Workstation database, change 6: when a send last began sending each note.  A send
-- commits a note at the warehouse before it marks it here; should the mark be lost (the
-- workstation's server gone between the two), the note is still "ED" here although it
-- is the warehouse's order.  A note that a send began is therefore never annulled here
-- alone: its annulment goes to the warehouse with the next send ("AP"), which finds
-- whether it arrived.  Running it again changes nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

ALTER TABLE nve_nota_venta ADD COLUMN IF NOT EXISTS nve_intento_envio DATETIME NULL DEFAULT NULL;

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (6,'notas que un envio comenzo a enviar',NOW());
