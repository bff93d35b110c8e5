/*
 * Builds the data for tests of several workstations sending at once. Each workstation gets a
 * database db_wsN inside the local server, with customers, pending notes, lines and payments, and
 * the central database is reset to match. Separate workstation processes are then started,
 * released together through their standard input, stepped through shared pauses and timed to their
 * ends. Afterwards the central and local contents are checked against what each workstation had,
 * as readable differences. PrepararEstaciones must run before EnviarALaVez and
 * DiferenciasEstaciones, and BorrarEstaciones drops the same databases afterwards.
 */
#include "estaciones.h"

#include "basedatos.h"
#include "data/acceso.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

namespace prueba {

QString BaseEstacion(int estacion) {
    // Station 3 gets db_ws3; the same name is passed to its process as BASE_LOCAL.
    return QStringLiteral("db_ws%1").arg(estacion);
}

void PrepararEstaciones(const Estaciones& e) {
    for (int n = 1; n <= e.estaciones; ++n) {
        const QString base = BaseEstacion(n);
        // Created through ConexionLocal, so the workstation databases live on the local server
        // beside the tests' own database.
        ConexionLocal.ejecutar(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET "
                                              "utf8mb4 COLLATE utf8mb4_spanish_ci")
                                   .arg(base));
        for (const char* tabla : {"mae_clientes", "nve_nota_venta", "nve_nota_venta_mov",
                                  "nve_nota_venta_pago", "sys_formas_pago_detalle_mov"}) {
            ConexionLocal.ejecutar(
                QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(base).arg(QLatin1String(tabla)));
            // The tables copy the structure of the local database's tables of the same name, and
            // are dropped first so every run starts empty.
            ConexionLocal.ejecutar(
                QStringLiteral("CREATE TABLE %1.%2 LIKE %2").arg(base).arg(QLatin1String(tabla)));
        }
        // Customers 1 to 12; only 11 and 12 carry 'NUEVO' in clv_codigo_barra, and
        // DiferenciasEstaciones later expects that mark cleared.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO %1.mae_clientes (cli_id,cli_nombre,clv_codigo_barra) "
                           "SELECT seq, CONCAT('CLIENTE %2-',seq), IF(seq>10,'NUEVO','') "
                           "FROM seq_1_to_12")
                .arg(base)
                .arg(n));
        // Notes 1 to e.notas, all in state 'ED' so the station sends them; the customer is 1 + id
        // MOD 12, so note 10 has customer 11, note 11 has customer 12 and note 12 wraps to
        // customer 1.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO %1.nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,"
                           "cli_id,nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) "
                           "SELECT seq, %2, '2026-12-01', '10:00:00', 1, 1 + seq MOD 12, 'ED', "
                           "5000, 'NO', CONCAT('NOTA ',seq), 'LUNES' FROM seq_1_to_%3")
                .arg(base)
                .arg(n)
                .arg(e.notas));
        // One line per note and l from 0 to e.lineas-1. With n=1 and 10 products, note 1, l=0
        // gives PLU 1001 + (1+3+0) MOD 10 = 1005. Odd notes add (1 MOD 2)/2 = 0.5 to the quantity,
        // giving 1.5 there.
        ConexionLocal.ejecutar(
            QStringLiteral(
                "INSERT INTO %1.nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) "
                "SELECT n.seq, 1001 + (n.seq + 3 * %2 + l.seq * %3) MOD %4, 'PRODUCTO', 100, 1000, "
                "l.seq + 1 + (n.seq MOD 2) / 2, 0, 1000, %2 FROM seq_1_to_%5 n, seq_0_to_%6 l")
                .arg(base)
                .arg(n)
                .arg(2 * n - 1)
                .arg(e.productos)
                .arg(e.notas)
                .arg(e.lineas - 1));
        // Every fifth note also gets a line of 0.25 with no stock or prices.
        ConexionLocal.ejecutar(
            QStringLiteral(
                "INSERT INTO %1.nve_nota_venta_mov (nve_id,pro_codigo_plu,"
                "pro_descripcion,nvm_cantidad,wst_id) SELECT seq, 1001 + (seq + 3 * %2) MOD %3, "
                "'PRODUCTO', 0.25, %2 FROM seq_1_to_%4 WHERE seq MOD 5 = 0")
                .arg(base)
                .arg(n)
                .arg(e.productos)
                .arg(e.notas));
        // Every third note paid with a cheque (its number its own) and cash.
        ConexionLocal.ejecutar(
            QStringLiteral(
                "INSERT INTO %1.nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,"
                "wst_id) SELECT n.seq, l.seq, IF(l.seq=1,2,1), IF(l.seq=1,2000,3000), %2 "
                "FROM seq_1_to_%3 n, seq_1_to_2 l WHERE n.seq MOD 3 = 0")
                .arg(base)
                .arg(n)
                .arg(e.notas));
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO %1.sys_formas_pago_detalle_mov (nve_id,pag_linea,fpd_id,"
                           "fpm_valor,wst_id) SELECT seq, 1, 2, CONCAT('CHEQUE %2-',seq), %2 FROM "
                           "seq_1_to_%3 WHERE seq MOD 3 = 0")
                .arg(base)
                .arg(n)
                .arg(e.notas));
    }
    // The central products are PLUs 1001 to 1000+e.productos, exactly the range the line formulas
    // produce, each reserving 10.
    Restablecer(ConexionServidor,
                {QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, "
                                "CONCAT('CENTRAL ',seq) FROM seq_1_to_10"),
                 QStringLiteral("INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,"
                                "pro_reservado_sv) SELECT 1000 + seq, 'PRODUCTO', 10 FROM "
                                "seq_1_to_%1")
                     .arg(e.productos),
                 QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")});
    // Without annulled notes the central reserves stay at 10.
    if (e.anuladas == 0)
        return;
    for (int n = 1; n <= e.estaciones; ++n) {
        // Annulled notes take ids after e.notas, so they never clash with the pending ones.
        // Locally they are already sent ('SI', state AP), and centrally they stand in state PF.
        const QString notas =
            QStringLiteral("INSERT INTO %1nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,"
                           "ven_id,cli_id,nve_estado,nve_total,nve_enviado,nve_observacion,"
                           "nve_dia) SELECT %2 + seq, %3, '2026-11-30', '09:00:00', 1, 1, '%4', "
                           "3000, 'SI', 'ANULADA', 'LUNES' FROM seq_1_to_%5");
        // Two lines each, quantities 1 and 2.
        const QString lineas = QStringLiteral(
            "INSERT INTO %1nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
            "nvm_cantidad,wst_id) SELECT %2 + n.seq, 1001 + (n.seq + %3 + 3 * l.seq) MOD %4, "
            "'PRODUCTO', 1 + l.seq, %3 FROM seq_1_to_%5 n, seq_0_to_1 l");
        // The workstation's tables are reached as db_wsN.table; the central ones need no prefix.
        const QString base = BaseEstacion(n) + u'.';
        for (auto [conexion, prefijo, estado] :
             {std::tuple{&ConexionLocal, base, QStringLiteral("AP")},
              std::tuple{&ConexionServidor, QString(), QStringLiteral("PF")}}) {
            // arg fills %1 first: the prefix, then e.notas, the station, the state and the count.
            conexion->ejecutar(notas.arg(prefijo).arg(e.notas).arg(n).arg(estado).arg(e.anuladas));
            conexion->ejecutar(
                lineas.arg(prefijo).arg(e.notas).arg(n).arg(e.productos).arg(e.anuladas));
        }
    }
    // Each reserve then includes the lines of the annulled notes already central.
    // DiferenciasEstaciones expects 10 plus only the pending notes' quantities, so the send must
    // take those lines back out.
    ConexionServidor.ejecutar(QStringLiteral(
        "UPDATE mae_productos p SET pro_reservado_sv = 10 + (SELECT coalesce(sum(nvm_cantidad),0) "
        "FROM nve_nota_venta_mov m WHERE m.pro_codigo_plu=p.pro_codigo_plu)"));
}

void BorrarEstaciones(const Estaciones& e) {
    // IF EXISTS lets it run after a partial PrepararEstaciones.
    for (int n = 1; n <= e.estaciones; ++n)
        ConexionLocal.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(BaseEstacion(n)));
}

QList<Final> EnviarALaVez(const QString& programa, const Estaciones& e, const QString& direcciones,
                          const std::vector<Pausa>& pausas, const std::function<void()>& mientras) {
    // Each station gets its own ODBCINI file in this folder, so their data source registrations do
    // not overwrite each other or the test's.
    QTemporaryDir odbc;
    QStringList argumentosPausas;
    // Each pause's note count goes to every station as an extra argument.
    for (const Pausa& pausa : pausas)
        argumentosPausas << QString::number(pausa.notas);
    const auto cuantas = static_cast<size_t>(e.estaciones);
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int n = 1; n <= e.estaciones; ++n) {
        auto proceso = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("ODBCINI"),
                       odbc.filePath(QStringLiteral("estacion%1.ini").arg(n)));
        proceso->setProcessEnvironment(entorno);
        // Their error output, where retries are told, goes straight to the test's own.
        proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso->start(programa, QStringList{QString::number(n), BaseEstacion(n), direcciones} +
                                     argumentosPausas);
        procesos.push_back(std::move(proceso));
    }
    const auto leer = [](QProcess& proceso) {
        // Waits in steps of up to 60 s until a whole line is there; on a timeout or an ended
        // process the partial or empty line is returned.
        while (!proceso.canReadLine() && proceso.waitForReadyRead(60000)) {
        }
        return QString::fromUtf8(proceso.readLine()).trimmed();
    };
    // An empty texto means the station is still in step; any other text is its final answer.
    QList<Final> finales(e.estaciones);
    for (size_t n = 0; n < cuantas; ++n)
        if (const QString listo = leer(*procesos[n]); listo != u"LISTO")
            finales[n].texto = listo.isEmpty() ? QStringLiteral("SIN RESPUESTA") : listo;
    // Each line goes out at once: a process's input waits in its buffer until it is
    // waited for.
    const auto seguir = [&] {
        for (size_t n = 0; n < cuantas; ++n)
            if (finales[n].texto.isEmpty())
                procesos[n]->write("\n");
        for (auto& proceso : procesos)
            proceso->waitForBytesWritten(10000);
    };
    QElapsedTimer reloj;
    // The clock starts before the release, so every ms counts from the moment the stations were
    // let go.
    reloj.start();
    seguir();
    for (const Pausa& pausa : pausas) {
        for (size_t n = 0; n < cuantas; ++n)
            if (finales[n].texto.isEmpty())
                if (const QString linea = leer(*procesos[n]);
                    linea != QStringLiteral("PAUSA %1").arg(pausa.notas))
                    finales[n].texto = linea.isEmpty() ? QStringLiteral("SIN RESPUESTA") : linea;
        seguir();
        // The action runs after the stations have been written to, while they resume.
        pausa.accion();
    }
    // The end of each, timed as it comes.
    QEventLoop bucle;
    int enMarcha = 0;
    for (size_t n = 0; n < cuantas; ++n) {
        QProcess& proceso = *procesos[n];
        if (proceso.state() == QProcess::NotRunning) {
            // A station that has already ended is stamped with the time now, not its real end.
            finales[n].ms = reloj.elapsed();
            continue;
        }
        ++enMarcha;
        // n is captured by value; finales, reloj, enMarcha and bucle by reference, all alive until
        // this function returns.
        QObject::connect(&proceso, &QProcess::finished, &bucle, [&, n] {
            finales[n].ms = reloj.elapsed();
            if (--enMarcha == 0)
                bucle.quit();
        });
    }
    QTimer tic;
    // mientras, if given, runs every 100 ms while the stations are working.
    if (mientras)
        QObject::connect(&tic, &QTimer::timeout, &bucle, mientras);
    tic.start(100);
    // Caps the whole wait at 300 s; stations still running then are killed below.
    QTimer::singleShot(300000, &bucle, &QEventLoop::quit);
    // With every station already ended there is nothing to wait for.
    if (enMarcha > 0)
        bucle.exec();
    for (size_t n = 0; n < cuantas; ++n) {
        QProcess& proceso = *procesos[n];
        if (proceso.state() != QProcess::NotRunning) {
            // Killing overwrites any text the station had, and waits up to 5 s for the end.
            proceso.kill();
            proceso.waitForFinished(5000);
            finales[n].texto = QStringLiteral("SIN TERMINAR EN 300 S");
        }
        if (finales[n].texto.isEmpty())
            finales[n].texto = QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
        if (finales[n].enviado())
            finales[n].reintentos = finales[n].texto.section(u' ', 1, 1).toInt();
    }
    return finales;
}

QStringList DiferenciasEstaciones(const Estaciones& e) {
    QStringList diferencias;
    const auto entero = [](Conexion& c, const QString& sql) {
        // Reads the single number a count, max or similar query returns.
        return c.consultar(sql)[0].entero();
    };
    const auto esperar = [&](const QString& que, const QString& visto, const QString& debido) {
        // Each mismatch becomes one line, 'what: seen en vez de expected'.
        if (visto != debido)
            diferencias << QStringLiteral("%1: %2 en vez de %3").arg(que, visto, debido);
    };
    const auto esperarNumero = [&](const QString& que, qint64 visto, qint64 debido) {
        esperar(que, QString::number(visto), QString::number(debido));
    };
    // Every pending and every annulled note of every station. With 3 stations, 20 notes and 2
    // annulled this is 66, and each must appear once per (nve_id, wst_id).
    const qint64 todas = qint64(e.estaciones) * (e.notas + e.anuladas);
    esperarNumero(QStringLiteral("notas centrales"),
                  entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                  todas);
    esperarNumero(
        QStringLiteral("notas centrales distintas"),
        entero(ConexionServidor,
               QStringLiteral("SELECT count(DISTINCT nve_id,wst_id) FROM nve_nota_venta")),
        todas);
    // Only the annulled ids, above e.notas, should end in state NU; 3 stations with 2 each expect
    // 6.
    esperarNumero(QStringLiteral("anulaciones centrales"),
                  entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                          "WHERE nve_id>%1 AND nve_estado='NU'")
                                               .arg(e.notas)),
                  qint64(e.estaciones) * e.anuladas);
    std::map<qint64, double> enviado; // product -> quantity sent by every workstation
    for (int n = 1; n <= e.estaciones; ++n) {
        const QString base = BaseEstacion(n);
        const QString estacion = QStringLiteral("estacion %1, ").arg(n);
        // On the station every note up to e.notas must end PF, every later one NU, and all must be
        // marked sent.
        esperarNumero(
            estacion + QStringLiteral("notas locales sin su estado final"),
            entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM %1.nve_nota_venta WHERE "
                                                 "IF(nve_id<=%2,'PF','NU')<>nve_estado OR "
                                                 "nve_enviado<>'SI'")
                                      .arg(base)
                                      .arg(e.notas)),
            0);
        // Note by note: its customer, lines and quantities as on the workstation.
        const QString resumen =
            QStringLiteral("SELECT n.nve_id, n.cli_id, count(*), sum(m.nvm_cantidad) FROM %1 n "
                           "JOIN %2 m ON m.nve_id=n.nve_id%3 WHERE n.nve_id<=") +
            QString::number(e.notas) +
            QStringLiteral(" GROUP BY n.nve_id, n.cli_id ORDER BY n.nve_id");
        // Locally the join needs only nve_id, since the database holds one station's notes.
        const RecordSet local = ConexionLocal.consultar(
            resumen.arg(base + QStringLiteral(".nve_nota_venta"),
                        base + QStringLiteral(".nve_nota_venta_mov"), QString()));
        // Centrally every station's notes share the same ids, so both tables are narrowed to this
        // station's wst_id.
        const RecordSet central = ConexionServidor.consultar(
            resumen.arg(QStringLiteral("nve_nota_venta"), QStringLiteral("nve_nota_venta_mov"),
                        QStringLiteral(" AND m.wst_id=n.wst_id AND n.wst_id=%1").arg(n)));
        esperarNumero(estacion + QStringLiteral("notas centrales con lineas"), central.cantidad(),
                      e.notas);
        // Rows are compared only up to the shorter result; a missing central note shows in the
        // count checked just above.
        for (qsizetype f = 0; f < std::min(local.cantidad(), central.cantidad()); ++f) {
            QStringList aqui, alla;
            for (int c = 0; c < 4; ++c) {
                // bruto keeps each value as stored, so quantities are compared as their text.
                aqui << local.campo(f, c).bruto();
                alla << central.campo(f, c).bruto();
            }
            esperar(estacion + QStringLiteral("nota (numero, cliente, lineas, cantidad)"),
                    alla.join(u' '), aqui.join(u' '));
        }
        // Its notes' payments, by content.
        const QString pagos = QStringLiteral(
            "SELECT p.nve_id, count(*), sum(p.pag_monto), (SELECT GROUP_CONCAT(fpm_valor) FROM %2 "
            "v WHERE v.nve_id=p.nve_id%3) FROM %1 p %4 GROUP BY p.nve_id ORDER BY p.nve_id");
        const auto filasDe = [](const RecordSet& rs) {
            QStringList filas;
            for (qsizetype f = 0; f < rs.cantidad(); ++f)
                filas << QStringLiteral("%1:%2:%3:%4")
                             .arg(rs.campo(f, 0).bruto(), rs.campo(f, 1).bruto(),
                                  rs.campo(f, 2).bruto(), rs.campo(f, 3).bruto());
            return filas.join(u' ');
        };
        // Central payments and cheque values are narrowed to this station; the local ones need no
        // filter.
        esperar(estacion + QStringLiteral("pagos (nota:lineas:monto:valores)"),
                filasDe(ConexionServidor.consultar(
                    pagos.arg(QStringLiteral("nve_nota_venta_pago"),
                              QStringLiteral("sys_formas_pago_detalle_mov"),
                              QStringLiteral(" AND v.wst_id=%1").arg(n),
                              QStringLiteral("WHERE p.wst_id=%1").arg(n)))),
                filasDe(ConexionLocal.consultar(pagos.arg(
                    base + QStringLiteral(".nve_nota_venta_pago"),
                    base + QStringLiteral(".sys_formas_pago_detalle_mov"), QString(), QString()))));
        // Its new customers, by content.
        for (int origen : {11, 12}) {
            const QString nombre = QStringLiteral("CLIENTE %1-%2").arg(n).arg(origen);
            const RecordSet aqui = ConexionLocal.consultar(
                QStringLiteral("SELECT cli_id, clv_codigo_barra FROM %1.mae_clientes WHERE "
                               "cli_nombre='%2'")
                    .arg(base, nombre));
            // The customer must exist once locally with its 'NUEVO' mark cleared; otherwise the
            // central checks for it are skipped.
            if (aqui.cantidad() != 1 || !aqui.campo(0, 1).texto().isEmpty()) {
                diferencias << nombre + QStringLiteral(": no quedo enviado en la estacion");
                continue;
            }
            // The local id after the send, which may differ from 11 or 12.
            const QString id = aqui.campo(0, 0).bruto();
            const RecordSet alla = ConexionServidor.consultar(
                QStringLiteral("SELECT cli_id, wst_origen, cli_id_origen FROM mae_clientes "
                               "WHERE cli_nombre='%1'")
                    .arg(nombre));
            QStringList filas;
            for (qsizetype f = 0; f < alla.cantidad(); ++f)
                filas << alla.campo(f, 0).bruto() + u'/' + alla.campo(f, 1).bruto() + u'/' +
                             alla.campo(f, 2).bruto();
            // Centrally exactly one row must carry this name, with the same id as on the station,
            // wst_origen set to the station and cli_id_origen to the original 11 or 12.
            esperar(nombre + QStringLiteral(" en bodega (id/estacion/id de origen)"),
                    filas.join(u','), QStringLiteral("%1/%2/%3").arg(id).arg(n).arg(origen));
            // Notes that started with this customer, those with 1 + id MOD 12 equal to it, must
            // now all point at its new id.
            esperarNumero(
                nombre + QStringLiteral(": notas locales con otro cliente"),
                entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM %1.nve_nota_venta WHERE "
                                                     "1 + nve_id MOD 12 = %2 AND cli_id<>%3 AND "
                                                     "nve_id<=%4")
                                          .arg(base)
                                          .arg(origen)
                                          .arg(id)
                                          .arg(e.notas)),
                0);
        }
        const RecordSet cantidades = ConexionLocal.consultar(
            QStringLiteral("SELECT pro_codigo_plu, sum(nvm_cantidad) FROM "
                           "%1.nve_nota_venta_mov WHERE nve_id<=%2 GROUP BY pro_codigo_plu")
                .arg(base)
                .arg(e.notas));
        // Adds up, across all stations, the quantities of the pending notes per PLU; annulled
        // notes are left out.
        for (qsizetype f = 0; f < cantidades.cantidad(); ++f)
            enviado[cantidades.campo(f, 0).entero()] += cantidades.campo(f, 1).numero();
    }
    // The 10 central customers plus two new ones per station, numbered on from 10: with 3
    // stations, 16 customers with the largest id 16.
    esperarNumero(
        QStringLiteral("clientes centrales"),
        entero(ConexionServidor, QStringLiteral("SELECT count(DISTINCT cli_id) FROM mae_clientes")),
        10 + 2 * e.estaciones);
    esperarNumero(QStringLiteral("id mayor de cliente"),
                  entero(ConexionServidor, QStringLiteral("SELECT max(cli_id) FROM mae_clientes")),
                  10 + 2 * e.estaciones);
    const RecordSet reservas = ConexionServidor.consultar(QStringLiteral(
        "SELECT pro_codigo_plu, pro_reservado_sv FROM mae_productos ORDER BY pro_codigo_plu"));
    for (qsizetype f = 0; f < reservas.cantidad(); ++f) {
        const qint64 plu = reservas.campo(f, 0).entero();
        const auto cantidad = enviado.find(plu);
        // Each product must reserve 10 plus what was sent, written to two decimals: a PLU sent 1.5
        // and 2 expects 13.50, and one never sent expects 10.00.
        esperar(QStringLiteral("reservado de %1").arg(plu),
                QString::number(reservas.campo(f, 1).numero(), 'f', 2),
                QString::number(10 + (cantidad == enviado.end() ? 0 : cantidad->second), 'f', 2));
    }
    return diferencias;
}

} // namespace prueba
