-- The workstation database at scale, over the demo's users, parameters and table
-- descriptions: 20,000 customers (every fourth on price list 1), 50,000 products
-- (price list 1 covers the even half), 100,000 sales notes of 10 lines each.
-- Every note's total is the sum of its lines.
DELETE FROM nve_nota_venta_mov;
DELETE FROM nve_nota_venta;
DELETE FROM mae_lista_precios_mov;
DELETE FROM mae_productos;
DELETE FROM mae_clientes;
DELETE FROM gne_facturas;
DELETE FROM gne_nota_credito_cli;

INSERT INTO mae_clientes (cli_id, cli_rut, cli_nombre, cli_direccion, cli_ciudad, cli_comuna,
                          cli_giro, cli_activo, cli_rapel, lpr_id)
SELECT seq, CONCAT(1000000 + seq, '-K'),
       CONCAT(ELT(1 + seq MOD 6, 'COMERCIAL', 'SUPERMERCADO', 'ALMACÉN', 'DISTRIBUIDORA',
                  'MINIMARKET', 'HOTEL'), ' NÚMERO ', seq),
       CONCAT('CALLE ', seq MOD 300, ' #', seq), 'SANTIAGO', 'ÑUÑOA', 'COMERCIO',
       '1', seq MOD 3 = 0, IF(seq MOD 4 = 0, 1, 0)
FROM seq_1_to_20000;

INSERT INTO mae_productos (pro_codigo_plu, pro_codigo_barra, pro_nombre_producto,
                           pro_precio_fiscal, pro_descto_general, pro_descto_rapel,
                           pro_unidades_embalaje, pro_activo, pro_stock_minimo,
                           pro_stock_critico, pro_entradas_bodega, pro_salidas_bodega,
                           pro_entradas_sv, pro_salidas_sv)
SELECT seq, CONCAT('780', LPAD(seq, 10, '0')),
       CONCAT(ELT(1 + seq MOD 10, 'ACEITE', 'ARROZ', 'AZUCAR', 'HARINA', 'FIDEOS', 'SAL', 'TE',
                  'CAFE', 'LECHE', 'ATUN'), ' MARCA ', seq MOD 97, ' FORMATO ', seq),
       100 + seq MOD 5000, 5, 8, 12, 1, 10, 5, 1000 + seq MOD 60, seq MOD 7, seq MOD 30,
       seq MOD 11
FROM seq_1_to_50000;

INSERT INTO mae_lista_precios_mov (lpr_id, pro_codigo_plu, lpm_precio)
SELECT 1, seq, 90 + seq MOD 5000 FROM seq_1_to_50000 WHERE seq MOD 2 = 0;

INSERT INTO nve_nota_venta (nve_id, wst_id, nve_fecha, nve_hora, ven_id, cli_id, nve_estado,
                            nve_total, nve_enviado, nve_observacion, nve_dia)
SELECT seq, 3, '2026-01-01' + INTERVAL (seq MOD 345) DAY, SEC_TO_TIME(28800 + seq MOD 36000),
       1 + seq MOD 2, 1 + seq MOD 20000, IF(seq MOD 3 = 1, 'PF', 'ED'),
       5500 + 10 * (seq MOD 1000), IF(seq MOD 3 = 1, 'SI', 'NO'),
       CONCAT('OBSERVACIÓN DE LA NOTA ', seq),
       ELT(1 + seq MOD 6, 'LUNES', 'MARTES', 'MIERCOLES', 'JUEVES', 'VIERNES', 'SABADO')
FROM seq_1_to_100000;

-- Line p of note n: product (7n + 4999p) mod 50000 + 1, total 100p + n mod 1000.
INSERT INTO nve_nota_venta_mov (nve_id, pro_codigo_plu, pro_descripcion, pro_stock, nvm_plista,
                                nvm_cantidad, nvm_descuento, nvm_total, wst_id)
SELECT n.seq, (7 * n.seq + 4999 * p.seq) MOD 50000 + 1, CONCAT('PRODUCTO ', p.seq), 100,
       100 * p.seq + n.seq MOD 1000, 1, 0, 100 * p.seq + n.seq MOD 1000, 3
FROM seq_1_to_100000 n, seq_1_to_10 p;
