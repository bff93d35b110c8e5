-- The descriptions the screens of every workstation need (the demo data and a new
-- workstation's installation load them; a workstation's own are kept): table 10, the
-- list of sales notes that the main menu opens.
INSERT IGNORE INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,tpa_where_visor,tpa_order_visor,tpa_automatico,tpa_formulario,tpa_id_autoincremento) VALUES
(10,'Notas de Venta','nve_nota_venta','WHERE nve_nota_venta.nve_estado<>''NU''','ORDER BY nve_nota_venta.nve_id DESC','NO','NVENotaVenta',0);

INSERT IGNORE INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,tpm_longitud_control,tpm_maxlength,tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo,tpm_filtro_combo,tpm_orden_combo,tpm_graba_del_control,tpm_dato_requerido,tpm_primary_key,tpm_primary_key_autoincremento,tpm_primary_key_editable,tpm_es_rut,tpm_permite_dato_duplicado,tpm_solo_actualiza_sistema,tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES
(10,1,'nve_id','N° Nota','N',0,'text',1000,0,'','','','','','texto','SI','SI','NO','NO','NO','SI','NO','SI','SI'),
(10,2,'nve_fecha','Fecha','F',0,'datepiker',1200,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,3,'cli_id','Cliente','N',0,'combobox',3500,0,'cli_id','cli_nombre','mae_clientes','cli_activo=''1''','cli_nombre','indice','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,4,'ven_id','Vend.','N',0,'text',700,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,5,'nve_dia','Despacho','T',0,'text',1200,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,6,'nve_total','Total','N',0,'text',1400,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,7,'nve_estado','Estado','T',0,'text',800,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,8,'nve_enviado','Enviada','T',0,'text',900,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(10,9,'nve_observacion','Observación','T',0,'text',4000,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI');
