-- Demo data of a workstation (number 3) of the Santiago sales office.
-- Dates of documents and notes follow the current date, so the customer file always
-- has documents of the current year and of the year before.

INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) VALUES
(1,'DISTRIBUIDORA KELT S.A.','RAZON SOCIAL'),
(2,'96.512.777-3','RUT EMPRESA'),
(3,'AV. MATTA 1240, SANTIAGO','DIRECCION'),
(4,'22 555 0100','TELEFONO'),
(5,'SANTIAGO','CIUDAD'),
(6,'VENTA DE ABARROTES AL POR MAYOR','GIRO'),
(7,'19','IVA'),
(8,'1','SUCURSAL'),
(10,'CORVELLA - NOTAS DE VENTA','TITULO DEL SISTEMA'),
(20,'NO','IMPRESORA FISCAL'),
(100,'001000018','VERSION DEL PROGRAMA'),
(200,'127.0.0.2','SERVIDOR CENTRAL'),
(201,'','CERTIFICADO AUTORIDAD SERVIDOR CENTRAL (TLS)'),
(202,'','CERTIFICADO DE ESTA ESTACION (TLS)'),
(203,'','CLAVE DEL CERTIFICADO DE ESTA ESTACION (TLS)'),
(300,'3','NUMERO DE WORKSTATION');

-- A salesperson, a supervisor who also sells, a user without salesperson and an
-- inactive user.  The passwords are written as text, as a workstation of the first
-- version kept them: each becomes its hash at its user's first login.
INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,ven_id,usu_su,usu_activo,per_id) VALUES
('jperez','pera123','JUAN PÉREZ SOTO',1,'NO',1,1),
('cdiaz','admin2026','CAROLINA DÍAZ MORALES',2,'SI',1,2),
('bodega','bodega1','OPERADOR DE BODEGA',0,'NO',1,1),
('mrojas','rojas99','MARÍA ROJAS FIGUEROA',3,'NO',0,1);

INSERT INTO mae_vendedores (ven_id,ven_rut,ven_nombre,ven_fecha_ingreso,zon_id,ven_ciudad,ven_comision,ven_clave,ven_ventas_mes) VALUES
(1,'13456789-9','JUAN PÉREZ SOTO','2018-03-01',1,'SANTIAGO',3.5,'',4520000),
(2,'10987654-2','CAROLINA DÍAZ MORALES','2015-08-17',2,'VALPARAÍSO',4.0,'',6230000),
(3,'16789012-1','MARÍA ROJAS FIGUEROA','2021-01-04',3,'CONCEPCIÓN',3.0,'',0);

INSERT INTO mae_zonas (zon_id,zon_nombre,zon_activa) VALUES
(1,'ZONA CENTRO','SI'),(2,'ZONA COSTA','SI'),(3,'ZONA SUR','SI'),(4,'ZONA NORTE','SI'),(5,'ZONA AUSTRAL','NO');

INSERT INTO mae_ciudades (ciu_id,ciu_nombre) VALUES
(1,'SANTIAGO'),(2,'VALPARAÍSO'),(3,'VIÑA DEL MAR'),(4,'CONCEPCIÓN'),(5,'TEMUCO'),
(6,'RANCAGUA'),(7,'LA SERENA'),(8,'ANTOFAGASTA'),(9,'PUERTO MONTT');

INSERT INTO mae_tipo_cliente (tcp_id,tcp_nombre,tcp_descuento) VALUES
(1,'PERSONA NATURAL',0),(2,'EMPRESA',0),(3,'GRAN CUENTA',2.5);

INSERT INTO mae_lista_precios (lpr_id,lpr_nombre) VALUES
(1,'LISTA MAYORISTA'),
(2,'LISTA HOTELES Y CASINOS');
INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) VALUES
(1,1001,1990),
(1,1002,1250),
(1,1005,690),
(1,1009,950),
(1,1012,1550),
(1,1017,6490),
(1,1021,2290),
(2,1001,2050),
(2,1009,990),
(2,1016,2590),
(2,1019,2450);

INSERT INTO mae_productos (pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,pro_precio_fiscal,pro_descto_general,pro_descto_rapel,pro_unidades_embalaje,pro_activo,pro_stock_minimo,pro_stock_critico,pro_entradas_bodega,pro_salidas_bodega,pro_mermas_bodega,pro_ajustes_bodega,pro_consumo_bodega,pro_entradas_sv,pro_salidas_sv,pro_mermas_sv,pro_ajustes_sv,pro_consumo_sv,pro_reservado_sv) VALUES
(1001,'7801234000011','ACEITE VEGETAL MARAVILLA 1 LT',2190,5,8,12,1,50,20,600,180,2,0,0,120,80,0,0,0,0),
(1002,'7801234000028','ARROZ GRADO 1 GRANO LARGO 1 KG',1390,5,10,10,1,100,40,900,300,2,0,0,200,150,0,0,0,0),
(1003,'7801234000035','AZÚCAR BLANCA 1 KG',1190,3,6,10,1,80,30,100,45,0,0,0,20,15,0,0,0,0),
(1004,'7801234000042','HARINA SIN POLVOS 1 KG',1090,5,8,10,1,60,25,40,20,0,0,0,10,10,0,0,0,0),
(1005,'7801234000059','FIDEOS SPAGHETTI N°5 400 G',790,5,10,20,1,100,40,500,120,2,0,0,60,40,0,0,0,0),
(1006,'7801234000066','SAL DE MESA YODADA 1 KG',450,2,4,25,1,40,15,12,4,0,0,0,0,0,0,0,0,0),
(1007,'7801234000073','TÉ NEGRO 100 BOLSITAS',2490,5,10,24,1,30,10,200,60,2,0,0,30,20,0,0,0,0),
(1008,'7801234000080','CAFÉ INSTANTÁNEO 170 G',4990,3,5,12,1,24,10,20,12,0,0,0,4,3,0,0,0,0),
(1009,'7801234000097','LECHE ENTERA LARGA VIDA 1 LT',1050,4,6,12,1,120,48,1200,400,2,0,0,300,250,0,0,0,0),
(1010,'7801234000103','POROTOS TÓRTOLA 1 KG',2390,5,8,10,1,40,15,30,22,0,0,0,0,0,0,0,0,0),
(1011,'7801234000110','LENTEJAS 6 MM 1 KG',2190,5,8,10,1,40,15,80,20,0,0,0,10,5,0,0,0,0),
(1012,'7801234000127','ATÚN LOMITOS EN ACEITE 170 G',1690,5,10,48,1,96,48,300,100,2,0,0,50,40,0,0,0,0),
(1013,'7801234000134','JUREL NATURAL 425 G',1490,5,10,24,1,72,24,60,36,0,0,0,0,0,0,0,0,0),
(1014,'7801234000141','DURAZNOS EN MITADES 590 G',1590,5,8,24,1,48,24,100,40,0,0,0,10,10,0,0,0,0),
(1015,'7801234000158','MAYONESA 1 KG',3290,4,7,12,1,36,12,24,16,0,0,0,4,4,0,0,0,0),
(1016,'7801234000165','KETCHUP 1 KG',2790,4,7,12,1,36,12,150,40,2,0,0,12,8,0,0,0,0),
(1017,'7801234000172','DETERGENTE EN POLVO 3 KG',6990,6,10,6,1,30,10,120,50,2,0,0,20,10,0,0,0,0),
(1018,'7801234000189','LAVALOZAS LIMÓN 750 ML',1490,6,10,12,1,48,20,40,22,0,0,0,0,0,0,0,0,0),
(1019,'7801234000196','PAPEL HIGIÉNICO 4 ROLLOS 50 M',2690,5,8,12,1,60,24,400,100,2,0,0,50,30,0,0,0,0),
(1020,'7801234000202','TOALLA DE PAPEL 2 ROLLOS',1990,5,8,12,1,40,16,10,10,0,0,0,0,0,0,0,0,0),
(1021,'7801234000219','BEBIDA COLA 3 LT',2490,3,5,6,1,60,24,360,120,2,0,0,60,40,0,0,0,0),
(1022,'7801234000226','AGUA MINERAL SIN GAS 1,6 LT',890,3,5,6,1,60,24,90,30,0,0,0,6,6,0,0,0,0),
(1023,'7801234000233','GALLETAS DE VINO 170 G',690,5,10,36,1,72,36,200,50,2,0,0,20,20,0,0,0,0),
(1024,'7801234000240','JUGO EN POLVO NARANJA 35 G',250,5,10,48,1,96,48,1000,300,2,0,0,100,60,0,0,0,0),
(1025,'7801234000257','MARGARINA 250 G',990,4,6,24,1,48,24,30,10,0,0,0,0,0,0,0,0,0),
(1026,'7801234000264','CHOCOLATE EN POLVO 400 G',3190,4,6,12,0,24,12,50,10,0,0,0,0,0,0,0,0,0);

INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_sucursal,cli_ciudad,cli_comuna,cli_giro,cli_fantasia,cli_fpago,cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,cli_celular,cli_mail,tcp_id,cli_fecha_nacimiento,cli_activo,cli_limite_credito,cli_sobrecargo,cli_credito_ilimitado,cli_descuento_venta,cli_rapel,cli_motivo_bloqueo,lpr_id,clv_codigo_barra,rut_id,rut_orden) VALUES
(1,'76345120-8','COMERCIAL LOS ANDES LTDA','AV. LIBERTADOR B. O''HIGGINS 1450','CASA MATRIZ','SANTIAGO','SANTIAGO CENTRO','VENTA AL POR MAYOR DE ABARROTES','ALMACENES LOS ANDES','CREDITO 30 DIAS','PATRICIO MUÑOZ','JEFE DE COMPRAS','22 634 1200','22 634 1200','9 8123 4567','COMPRAS@LOSANDES.CL',2,'1985-03-14','1',3000000,0,'NO',2.5,0,'',0,'',76345120,1),
(2,'77412305-9','SUPERMERCADO EL ÑANDÚ SPA','CALLE ARTURO PRAT 820','SUCURSAL CENTRO','TEMUCO','TEMUCO','SUPERMERCADO','EL ÑANDÚ','CREDITO 45 DIAS','VERÓNICA PAREDES','ADMINISTRADORA','45 221 9087','45 221 9087','9 7765 1120','VPAREDES@ELNANDU.CL',2,'1990-07-02','1',5000000,0,'NO',0,1,'',0,'',77412305,2),
(3,'12876543-3','JOSÉ IGNACIO FUENTES ARAYA','PASAJE LOS AROMOS 35','','RANCAGUA','RANCAGUA','MINIMARKET','MINIMARKET DON JOSÉ','CONTADO','JOSÉ FUENTES','DUEÑO','72 223 4411','72 223 4411','9 6543 2189','JFUENTES@GMAIL.COM',1,'1972-11-23','1',500000,0,'NO',0,0,'',1,'',12876543,3),
(4,'78123987-9','DISTRIBUIDORA DEL PACÍFICO S.A.','AV. ESPAÑA 2250','BODEGA VALPARAÍSO','VALPARAÍSO','VALPARAÍSO','DISTRIBUCION DE ALIMENTOS','DISPAC','CREDITO 60 DIAS','ANDREA SOTO','GERENTE COMERCIAL','32 245 6677','32 245 6677','9 9012 3344','ASOTO@DISPAC.CL',3,'1988-05-30','2',8000000,0,'NO',0,0,'DEUDA VENCIDA SOBRE 90 DIAS',0,'',78123987,4),
(5,'15432876-9','ROSA ELENA CÁCERES LIZAMA','CALLE COLO COLO 456','','CONCEPCIÓN','CONCEPCIÓN','ALMACEN DE BARRIO','ALMACÉN LA ROSITA','CONTADO','ROSA CÁCERES','DUEÑA','41 222 3344','41 222 3344','9 5566 7788','LAROSITA@HOTMAIL.COM',1,'1969-09-18','0',0,0,'NO',0,0,'CERRO EL NEGOCIO',0,'',15432876,5),
(6,'76998001-6','HOTEL BAHÍA AZUL LTDA','AV. PERÚ 1120','','VIÑA DEL MAR','VIÑA DEL MAR','HOTELERIA','HOTEL BAHÍA AZUL','CREDITO 30 DIAS','RODRIGO VALENZUELA','JEFE DE ALIMENTOS','32 268 9900','32 268 9900','9 8877 6655','RVALENZUELA@BAHIAAZUL.CL',3,'1995-01-10','1',2000000,0,'NO',5,1,'',2,'',76998001,6),
(7,'9654321-2','PANADERÍA SAN CAMILO E.I.R.L.','CALLE SAN CAMILO 77','','SANTIAGO','SANTIAGO CENTRO','PANADERIA','PAN SAN CAMILO','CONTADO','LUIS TAPIA','ADMINISTRADOR','22 555 1212','22 555 1212','9 4433 2211','CONTACTO@PANSANCAMILO.CL',1,'1980-12-01','1',300000,0,'NO',0,0,'',0,'',9654321,7),
(8,'76543210-3','RESTAURANT EL FOGÓN DEL SUR LTDA','AV. ALEMANIA 0340','','PUERTO MONTT','PUERTO MONTT','RESTAURANTE','EL FOGÓN','CREDITO 15 DIAS','CAMILA HERRERA','CHEF','65 225 7788','65 225 7788','9 3322 1100','CHERRERA@ELFOGON.CL',2,'1992-04-22','1',1000000,0,'NO',0,0,'',1,'',76543210,8),
(9,'17234567-0','MARCELO ANDRÉS ROJAS VIDAL','LOS CARRERAS 1020 DEPTO 5','','LA SERENA','LA SERENA','KIOSCO','KIOSCO EL FARO','CONTADO','MARCELO ROJAS','DUEÑO','51 221 0099','51 221 0099','9 2211 0099','MROJASV@GMAIL.COM',1,'1986-08-08','2',200000,0,'NO',0,0,'CHEQUE PROTESTADO',0,'',17234567,9),
(10,'96512340-7','CASINO INDUSTRIAL NORTE S.A.','AV. GRECIA 3300','PLANTA ANTOFAGASTA','ANTOFAGASTA','ANTOFAGASTA','SERVICIOS DE ALIMENTACION','CASINORTE','CREDITO 60 DIAS','FELIPE ARAVENA','ENCARGADO DE ABASTECIMIENTO','55 244 5566','55 244 5566','9 9988 7766','FARAVENA@CASINORTE.CL',3,'1978-02-27','1',10000000,0,'NO',7.5,1,'',1,'',96512340,10);

-- Sales notes of the workstation: being edited, sent and annulled.
INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES
(1,3,CURDATE() - INTERVAL 20 DAY,'09:15:22',1,1,'PF',83447,'SI','ENTREGAR EN BODEGA TRASERA','LUNES'),
(2,3,CURDATE() - INTERVAL 12 DAY,'11:02:47',1,3,'NU',13900,'NO','','MIERCOLES'),
(3,3,CURDATE() - INTERVAL 3 DAY,'16:40:05',1,2,'ED',124441,'NO','CLIENTE RAPEL, LLAMAR ANTES DE DESPACHAR','VIERNES'),
(4,3,CURDATE() - INTERVAL 1 DAY,'10:05:30',2,6,'ED',63900,'NO','PRECIOS SEGÚN LISTA HOTELES','MARTES'),
(5,3,CURDATE(),'08:45:00',1,10,'ED',45655,'NO','','JUEVES');

INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES
(1,1001,'ACEITE VEGETAL MARAVILLA 1 LT',456,2190,24,0,52560,3),
(1,1002,'ARROZ GRADO 1 GRANO LARGO 1 KG',648,1390,20,0,27800,3),
(1,1006,'SAL DE MESA YODADA 1 KG',8,450,7,2,3087,3),
(2,1002,'ARROZ GRADO 1 GRANO LARGO 1 KG',648,1390,10,0,13900,3),
(3,1009,'LECHE ENTERA LARGA VIDA 1 LT',848,1050,60,5,59850,3),
(3,1012,'ATÚN LOMITOS EN ACEITE 170 G',208,1690,24,10,36504,3),
(3,1021,'BEBIDA COLA 3 LT',398,2490,12,6,28087,3),
(4,1001,'ACEITE VEGETAL MARAVILLA 1 LT',456,2050,12,0,24600,3),
(4,1009,'LECHE ENTERA LARGA VIDA 1 LT',848,990,24,0,23760,3),
(4,1016,'KETCHUP 1 KG',220,2590,6,0,15540,3),
(5,1005,'FIDEOS SPAGHETTI N°5 400 G',398,690,40,0,27600,3),
(5,1024,'JUGO EN POLVO NARANJA 35 G',738,250,48,0,12000,3),
(5,1023,'GALLETAS DE VINO 170 G',148,690,9,2.5,6055,3);

-- Invoices and credit notes: open, paid and older ones.
INSERT INTO gne_facturas (fac_numero,fac_fecha,nve_id,wst_id,fac_total,fac_saldo,fac_estado,cli_id) VALUES
(15201,MAKEDATE(YEAR(CURDATE()),15),1,3,83447,83447,1,1),
(15188,MAKEDATE(YEAR(CURDATE()),8),0,0,250000,0,1,1),
(14950,MAKEDATE(YEAR(CURDATE()) - 1,300),0,0,180000,60000,1,1),
(15230,MAKEDATE(YEAR(CURDATE()),20),0,0,412500,212500,1,2),
(15240,MAKEDATE(YEAR(CURDATE()),25),0,0,96000,96000,2,2),
(15250,MAKEDATE(YEAR(CURDATE()),30),0,0,1250000,850000,1,10);

INSERT INTO gne_nota_credito_cli (ncc_numero,ncc_fecha,fac_numero,caj_id,ncc_valor,ncc_saldo,ncc_estado,cli_id) VALUES
(820,MAKEDATE(YEAR(CURDATE()),22),15201,1,10000,4000,'OK',1),
(815,MAKEDATE(YEAR(CURDATE()),10),15188,1,5000,5000,'NU',1),
(830,MAKEDATE(YEAR(CURDATE()),35),15250,2,50000,50000,'OK',10);

-- Parametric tables (10, the sales notes, comes with db/local-pantallas.sql): 20 and
-- 30 described tables edited with the generic record editor.
INSERT INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,tpa_where_visor,tpa_order_visor,tpa_automatico,tpa_formulario,tpa_id_autoincremento) VALUES
(20,'Vendedores','mae_vendedores','WHERE 1=1','ORDER BY mae_vendedores.ven_nombre','SI','',20),
(30,'Tipos de cliente','mae_tipo_cliente','','ORDER BY mae_tipo_cliente.tcp_id','SI','',30);

INSERT INTO sys_autoincremento (tpa_id,aut_indice_en_tabla,aut_indice_en_espera,aut_numero_incremento) VALUES
(20,3,4,1),(30,3,4,1);
UPDATE sys_autoincremento SET aut_indice_en_tabla=3, aut_indice_en_espera=4 WHERE tpa_id=9003;

INSERT INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,tpm_longitud_control,tpm_maxlength,tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo,tpm_filtro_combo,tpm_orden_combo,tpm_graba_del_control,tpm_dato_requerido,tpm_primary_key,tpm_primary_key_autoincremento,tpm_primary_key_editable,tpm_es_rut,tpm_permite_dato_duplicado,tpm_solo_actualiza_sistema,tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES
(20,1,'ven_id','Código','N',0,'text',900,0,'','','','','','texto','NO','SI','SI','NO','NO','SI','NO','SI','SI'),
(20,2,'ven_rut','RUT','T',0,'text',1400,12,'','','','','','texto','SI','NO','NO','SI','SI','NO','NO','SI','SI'),
(20,3,'ven_nombre','Nombre','T',0,'text',3500,60,'','','','','','texto','SI','NO','NO','SI','NO','SI','NO','SI','SI'),
(20,4,'ven_fecha_ingreso','Fecha de ingreso','F',0,'datepiker',1500,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(20,5,'zon_id','Zona','N',0,'combobox',2200,0,'zon_id','zon_nombre','mae_zonas','zon_activa=''SI''','zon_nombre','indice','SI','NO','NO','SI','NO','SI','NO','SI','SI'),
(20,6,'ven_ciudad','Ciudad','T',0,'combobox',2200,0,'ciu_id','ciu_nombre','mae_ciudades','1=1','ciu_nombre','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(20,7,'ven_comision','% Comisión','N',2,'text',1000,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI'),
(20,8,'ven_clave','Clave','P',0,'text',1500,30,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','NO','SI'),
(20,9,'ven_ventas_mes','Ventas del mes','N',0,'text',1500,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','SI','SI','SI'),
(30,1,'tcp_id','Código','N',0,'text',900,0,'','','','','','texto','NO','SI','SI','NO','NO','SI','NO','SI','SI'),
(30,2,'tcp_nombre','Tipo de cliente','T',0,'text',3000,50,'','','','','','texto','SI','NO','NO','SI','NO','NO','NO','SI','SI'),
(30,3,'tcp_descuento','% Descuento','N',2,'text',1200,0,'','','','','','texto','NO','NO','NO','SI','NO','SI','NO','SI','SI');

-- How customers pay: the payment methods and the fields each asks for.
INSERT INTO sys_formas_pago (fpa_id,fpa_nombre,fpa_activa,fpa_orden) VALUES
 (1,'EFECTIVO',1,1),
 (2,'CHEQUE',1,2),
 (3,'TARJETA',1,3),
 (4,'TRANSFERENCIA',1,4),
 (5,'CREDITO',1,5),
 (6,'VALE VISTA',0,6);
INSERT INTO sys_formas_pago_detalle (fpa_id,fpd_id,fpd_etiqueta,fpd_tipo,fpd_largo,fpd_requerido,fpd_orden,fpd_opciones) VALUES
 (2,1,'Banco','L',30,1,1,'BANCO DE CHILE|BANCOESTADO|SANTANDER|BCI|SCOTIABANK|ITAÚ|BICE|SECURITY'),
 (2,2,'Número de cheque','E',10,1,2,''),
 (2,3,'Fecha de cobro','F',10,1,3,''),
 (2,4,'RUT del girador','R',12,1,4,''),
 (3,1,'Últimos 4 dígitos','U',4,1,1,''),
 (3,2,'Código de autorización','T',10,1,2,''),
 (3,3,'Cuotas','E',2,1,3,''),
 (4,1,'Banco de origen','L',30,1,1,'BANCO DE CHILE|BANCOESTADO|SANTANDER|BCI|SCOTIABANK|ITAÚ|BICE|SECURITY'),
 (4,2,'Número de operación','T',20,1,2,''),
 (5,1,'Plazo en días','E',3,1,1,''),
 (6,1,'Banco','L',30,1,1,'BANCO DE CHILE|BANCOESTADO');
