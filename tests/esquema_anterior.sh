# shellcheck shell=bash disable=SC2154  # $servers: from servidores_propios.sh
# Sourced, after servidores_propios.sh, by a test that upgrades databases of the
# release before the schema's first change.
#   source esquema_anterior.sh
# Then: cliente local|central [args...] (the server's administrator, through its
# socket), and bases_anteriores, which starts this test's servers bare and sets up on
# them a workstation and a warehouse with that release's schema and demo data (taken
# from this repository's history), with a day's work on top: sent note 1 annulled here
# (waiting for the send), a new customer with a name the refresh never saw, and a note
# for it.
cliente() { # local|central [args...]
  local lado=$1
  shift
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$CORVELLA_RUN/$lado/mysqld.sock" \
    -uroot "$@"
}

bases_anteriores() {
  local top primer_cambio anterior lado base
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  # The release before the schema's first change: the parent of the commit that added it.
  primer_cambio=$(git -C "$top" log --diff-filter=A --format=%H -- db/migraciones | tail -n 1)
  [ -n "$primer_cambio" ] || { echo "no history of db/migraciones in $top" >&2; return 1; }
  anterior="$primer_cambio^"
  echo "the workstation and the warehouse of $(git -C "$top" rev-parse --short "$anterior")"
  "$servers" start bare
  "$servers" exec true
  for lado in local central; do
    base=$([ $lado = local ] && echo db_nota_venta_kelt || echo db_kelt_bodega)
    cliente $lado -e "CREATE DATABASE $base CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci;
                      CREATE USER 'vantrel_db'@'%' IDENTIFIED BY 'qorvant583';
                      GRANT ALL PRIVILEGES ON *.* TO 'vantrel_db'@'%'"
    git -C "$top" show "$anterior:db/$lado-schema.sql" | cliente $lado "$base"
    git -C "$top" show "$anterior:db/$lado-demo.sql" | cliente $lado "$base"
  done
  cliente local db_nota_venta_kelt -e "
    UPDATE nve_nota_venta SET nve_estado='AP' WHERE nve_id=1;
    INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,clv_codigo_barra,lpr_id)
      VALUES (50,'11111111-1','FERRETERÍA O''HIGGINS Ñ','AV. SUR 1','TALCA','NUEVO',1);
    INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total)
      VALUES (6,3,CURDATE(),CURTIME(),1,50,'ED',1990);
    INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,nvm_plista,nvm_cantidad,
      nvm_total,wst_id) VALUES (6,1001,'ACEITE VEGETAL MARAVILLA 1 LT',1990,1,1990,3)"
}
