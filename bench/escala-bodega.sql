-- The warehouse at company scale, for the refresh's benchmarks: 50,000 products,
-- 100,000 customers and 20 price lists of 50,000 prices, in place of the demo's.
DELETE FROM mae_lista_precios_mov; DELETE FROM mae_lista_precios;
DELETE FROM mae_productos; DELETE FROM mae_clientes WHERE cli_id > 0;
INSERT INTO mae_productos (pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,pro_precio_fiscal,
  pro_descto_general,pro_descto_rapel,pro_unidades_embalaje,pro_entradas_sv,pro_salidas_sv)
  SELECT seq, LPAD(seq,13,'780'), CONCAT('PRODUCTO DE PRUEBA Nº ',seq,' ÑANDÚ'), 100+seq%9000,
         seq%15, seq%7, 1+seq%24, 1000+seq%500, seq%300 FROM seq_1_to_50000;
INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_giro,cli_fpago,
  cli_telefono,cli_mail,tcp_id,lpr_id,cli_limite_credito)
  SELECT seq, CONCAT(seq,'-',seq%10), CONCAT('CLIENTE Nº ',seq,' O''HIGGINS Y CÍA.'),
         CONCAT('AVENIDA ',seq%500,' Nº ',seq), 'SANTIAGO', 'COMERCIO AL POR MAYOR',
         'CREDITO 30 DIAS', CONCAT('22 ',seq), CONCAT('c',seq,'@correo.cl'), 1+seq%3,
         1+seq%20, seq%100*10000 FROM seq_1_to_100000;
INSERT INTO mae_lista_precios (lpr_id,lpr_nombre) SELECT seq, CONCAT('LISTA ',seq) FROM seq_1_to_20;
INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio)
  SELECT l.seq, p.seq, 100+(p.seq*l.seq)%9000 FROM seq_1_to_20 l, seq_1_to_50000 p;
