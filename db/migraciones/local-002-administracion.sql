-- Workstation database, change 2: what each user may do (profiles and the options
-- they allow), passwords kept as hashes, and a record of every change.
-- Brings a database of change 1 (local-schema.sql) up; running it again changes
-- nothing.

-- Read as a server of default settings reads it, whatever sql_mode this one is
-- configured with (a trigger or a routine keeps the mode it was made with).
SET sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';

-- Which changes this database has had, one row each: 1 is local-schema.sql.  Each
-- change records itself as its last statement, so that a change cut short is not
-- recorded and runs again whole.
CREATE TABLE IF NOT EXISTS sys_esquema (
  esq_version     INT          NOT NULL PRIMARY KEY,
  esq_descripcion VARCHAR(100) NOT NULL DEFAULT '',
  esq_fecha       DATETIME     NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;
INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (1,'esquema inicial',NOW());

-- Every option and action a company may restrict, by a code the program knows.
CREATE TABLE IF NOT EXISTS sys_menus (
  men_codigo VARCHAR(30) NOT NULL PRIMARY KEY,
  men_nombre VARCHAR(80) NOT NULL DEFAULT '',
  men_orden  INT         NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

CREATE TABLE IF NOT EXISTS sys_perfiles (
  per_id     INT         NOT NULL PRIMARY KEY,
  per_nombre VARCHAR(30) NOT NULL DEFAULT '',
  UNIQUE KEY (per_nombre)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- A row for each option a profile may use; an option without its row is refused.
CREATE TABLE IF NOT EXISTS sys_accesos (
  per_id     INT         NOT NULL,
  men_codigo VARCHAR(30) NOT NULL,
  PRIMARY KEY (per_id, men_codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- One row per change made in the administration, password change or reset,
-- annulment and refused login.  Never a password or a hash.
CREATE TABLE IF NOT EXISTS sys_auditoria (
  aud_id       BIGINT       NOT NULL AUTO_INCREMENT PRIMARY KEY,
  aud_fecha    DATE         NOT NULL,
  aud_hora     TIME         NOT NULL,
  wst_id       SMALLINT     NOT NULL DEFAULT 0,
  usu_nusuario VARCHAR(30)  NOT NULL DEFAULT '',
  aud_accion   VARCHAR(60)  NOT NULL DEFAULT '',
  aud_objeto   VARCHAR(100) NOT NULL DEFAULT '',
  aud_antes    VARCHAR(500) NOT NULL DEFAULT '',
  aud_despues  VARCHAR(500) NOT NULL DEFAULT '',
  aud_pc       VARCHAR(100) NOT NULL DEFAULT '',
  KEY (aud_fecha),
  KEY (usu_nusuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci;

-- A password is kept as its argon2id hash (a row of change 1 holds it as text until
-- its user's next login, or until "corvella-admin claves").  per_id: the user's
-- profile (none: nothing is allowed).  usu_cambiar_clave: 1 after a reset, until the
-- user chooses a password of their own.
ALTER TABLE mae_usuarios
  MODIFY usu_password VARCHAR(255) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS per_id INT NULL,
  ADD COLUMN IF NOT EXISTS usu_cambiar_clave TINYINT NOT NULL DEFAULT 0;
ALTER TABLE mae_vendedores MODIFY ven_clave VARCHAR(255) NOT NULL DEFAULT '';

INSERT IGNORE INTO sys_menus (men_codigo,men_nombre,men_orden) VALUES
('NOTAS','Ver y escribir notas de venta',1),
('ENVIO','Enviar datos a bodega',2),
('RECEPCION','Recibir datos de bodega',3),
('SALIR','Salir del sistema',4),
('ADMINISTRACION','Administrar usuarios, perfiles y parámetros',5),
('ANULAR_NOTA','Anular notas no enviadas',6),
('ANULAR_ENVIADA','Anular notas enviadas',7),
('EXPORTAR','Exportar listas a planilla',8),
('IMPRIMIR','Imprimir notas',9),
('OPCIONES_IMPRESION','Cambiar las opciones de impresión',10),
('SIN_LIMITE_DESCUENTO','Vender sobre los límites de descuento',11),
('CLIENTES','Crear y modificar clientes',12);

-- The two profiles and what they allow, only where no profile exists yet (a second
-- run keeps what an administrator changed; a run cut before the profiles were
-- written gives the options still missing): VENDEDOR what a salesperson always
-- could, SUPERVISOR everything.
INSERT IGNORE INTO sys_accesos (per_id,men_codigo)
  SELECT 1, men_codigo FROM sys_menus
   WHERE men_codigo NOT IN ('ADMINISTRACION','SIN_LIMITE_DESCUENTO')
     AND NOT EXISTS (SELECT 1 FROM sys_perfiles);
INSERT IGNORE INTO sys_accesos (per_id,men_codigo)
  SELECT 2, men_codigo FROM sys_menus WHERE NOT EXISTS (SELECT 1 FROM sys_perfiles);
INSERT IGNORE INTO sys_perfiles (per_id,per_nombre) VALUES (1,'VENDEDOR'),(2,'SUPERVISOR');

-- Nobody can do less than before: a super user becomes SUPERVISOR, any other user
-- VENDEDOR.
UPDATE mae_usuarios SET per_id = IF(usu_su = 'SI', 2, 1) WHERE per_id IS NULL;
-- A user written without a profile later is a salesperson, never more.
ALTER TABLE mae_usuarios MODIFY per_id INT NOT NULL DEFAULT 1;

-- The administration's lists, shown by the table viewer: 9001 the users (edited by
-- the administration's own screen), 9002 the record of changes (read only), 9003
-- the salespeople (the generic record editor).  A workstation's own descriptions
-- under these numbers are kept.
INSERT IGNORE INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,tpa_where_visor,tpa_order_visor,tpa_automatico,tpa_formulario,tpa_id_autoincremento) VALUES
(9001,'Usuarios','mae_usuarios','WHERE 1=1','ORDER BY mae_usuarios.usu_nusuario','NO','FrmUsuario',0),
(9002,'Registro de cambios','sys_auditoria','WHERE 1=1','ORDER BY sys_auditoria.aud_id DESC','NO','',0),
(9003,'Vendedores','mae_vendedores','WHERE 1=1','ORDER BY mae_vendedores.ven_nombre','SI','',9003);

INSERT IGNORE INTO sys_autoincremento (tpa_id,aut_indice_en_tabla,aut_indice_en_espera,aut_numero_incremento)
  SELECT 9003, COALESCE(MAX(ven_id),0), COALESCE(MAX(ven_id),0) + 1, 1 FROM mae_vendedores;

INSERT IGNORE INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,tpm_longitud_control,tpm_maxlength,tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo,tpm_filtro_combo,tpm_orden_combo,tpm_graba_del_control,tpm_dato_requerido,tpm_primary_key,tpm_primary_key_autoincremento,tpm_primary_key_editable,tpm_es_rut,tpm_permite_dato_duplicado,tpm_solo_actualiza_sistema,tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES
(9001,1,'usu_nusuario','Usuario','T',0,'text',1600,30,'','','','','','texto','SI','SI','NO','SI','NO','NO','NO','SI','SI'),
(9001,2,'usu_nombre','Nombre','T',0,'text',3500,60,'','','','','','texto','SI','NO','NO','SI','NO','SI','NO','SI','SI'),
(9001,3,'per_id','Perfil','N',0,'combobox',1800,0,'per_id','per_nombre','sys_perfiles','1=1','per_nombre','indice','SI','NO','NO','SI','NO','SI','NO','SI','SI'),
(9001,4,'ven_id','Vendedor','N',0,'text',900,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9001,5,'usu_activo','Activo','N',0,'text',700,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9002,1,'aud_id','N°','N',0,'text',900,0,'','','','','','texto','NO','SI','NO','NO','NO','NO','SI','SI','SI'),
(9002,2,'aud_fecha','Fecha','F',0,'datepiker',1200,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,3,'aud_hora','Hora','T',0,'text',1000,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,4,'usu_nusuario','Usuario','T',0,'text',1400,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,5,'wst_id','Estación','N',0,'text',900,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,6,'aud_accion','Acción','T',0,'text',2600,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,7,'aud_objeto','Objeto','T',0,'text',2200,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,8,'aud_antes','Antes','T',0,'text',3000,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9002,9,'aud_despues','Después','T',0,'text',3000,0,'','','','','','texto','NO','NO','NO','NO','NO','SI','SI','SI','SI'),
(9003,1,'ven_id','Código','N',0,'text',900,0,'','','','','','texto','NO','SI','SI','NO','NO','SI','NO','SI','SI'),
(9003,2,'ven_rut','RUT','T',0,'text',1400,12,'','','','','','texto','SI','NO','NO','SI','SI','NO','NO','SI','SI'),
(9003,3,'ven_nombre','Nombre','T',0,'text',3500,60,'','','','','','texto','SI','NO','NO','SI','NO','SI','NO','SI','SI'),
(9003,4,'ven_fecha_ingreso','Fecha de ingreso','F',0,'datepiker',1500,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9003,5,'zon_id','Zona','N',0,'combobox',2200,0,'zon_id','zon_nombre','mae_zonas','zon_activa=''SI''','zon_nombre','indice','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9003,6,'ven_ciudad','Ciudad','T',0,'combobox',2200,0,'ciu_id','ciu_nombre','mae_ciudades','1=1','ciu_nombre','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9003,7,'ven_comision','% Comisión','N',2,'text',1000,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(9003,8,'ven_clave','Clave','P',0,'text',1500,30,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','NO','SI');

INSERT IGNORE INTO sys_esquema (esq_version,esq_descripcion,esq_fecha)
  VALUES (2,'perfiles, claves como hash y registro de cambios',NOW());
