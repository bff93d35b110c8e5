// The workstation's administration against the real local server: the guard rails
// of users and profiles, the parameters' checks, passwords kept as hashes wherever
// they are typed, and the record of each change.
#include "admin/claves.h"
#include "admin/frmparametros.h"
#include "admin/frmperfiles.h"
#include "admin/frmusuario.h"
#include "admin/parametrossistema.h"
#include "admin/perfiles.h"
#include "admin/usuarios.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "parametric/sysbuscar.h"
#include "parametric/sysnuevo.h"
#include "parametric/sysvisor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QStringList fixture = {
    QStringLiteral(
        "INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,ven_id,"
        "usu_activo,per_id) VALUES ('jperez','pera123','JUAN PÉREZ',1,1,1),"
        "('cdiaz','admin2026','CAROLINA DÍAZ',2,1,2),('mrojas','rojas99','MARÍA',3,0,2)"),
    QStringLiteral("INSERT INTO mae_vendedores (ven_id,ven_rut,ven_nombre,zon_id,ven_clave) VALUES "
                   "(1,'13456789-9','JUAN PÉREZ',1,'jp2018'),(2,'10987654-2','CAROLINA',1,'')"),
    QStringLiteral("INSERT INTO mae_zonas (zon_id,zon_nombre) VALUES (1,'CENTRO')"),
    QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) VALUES "
                   "(10,'CORVELLA','TITULO'),(200,'127.0.0.2','SERVIDOR'),(300,'3','ESTACION'),"
                   "(777,'a medida','UN PARAMETRO DE LA EMPRESA')"),
};

QStringList registro() {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT usu_nusuario,aud_accion,aud_objeto,aud_antes,aud_despues "
                       "FROM sys_auditoria ORDER BY aud_id"));
    QStringList filas;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        QStringList c;
        for (int i = 0; i < 5; ++i)
            c << rs.campo(f, i).texto();
        filas << c.join(u'|');
    }
    return filas;
}

QString valorParametro(int id) {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT par_valor FROM sys_parametros WHERE par_id=?"),
        {static_cast<qint64>(id)});
    return rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QStringLiteral("(ninguno)");
}
} // namespace

class TstAdministracion : public QObject {
    Q_OBJECT
    EntornoGuion guion;

private Q_SLOTS:
    void initTestCase() { EstablecerEntorno(&guion); }
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, fixture);
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        NumeroWorkstation = 3;
        AbrirSesion({QStringLiteral("cdiaz"), QStringLiteral("CAROLINA DÍAZ"), 2, 2, false});
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // The last active user who may administer can neither lose it nor be
    // deactivated, by any way; nobody deactivates themselves.
    void ultimoAdministrador() {
        {
            FrmUsuario editor(nullptr, QStringLiteral("cdiaz"));
            auto* perfil = prueba::Control<QComboBox>(&editor, QStringLiteral("cboPerfil"));
            perfil->setCurrentIndex(perfil->findText(QStringLiteral("VENDEDOR")));
            prueba::Control<QPushButton>(&editor, QStringLiteral("cmdGrabar"))->click();
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("NO SE GRABO: NINGUN USUARIO ACTIVO QUEDARIA CON ACCESO A LA "
                                    "ADMINISTRACION !!!"));
            prueba::Control<QComboBox>(&editor, QStringLiteral("cboPerfil"))
                ->setCurrentIndex(perfil->findText(QStringLiteral("SUPERVISOR")));
            prueba::Control<QCheckBox>(&editor, QStringLiteral("chkActivo"))->setChecked(false);
            prueba::Control<QPushButton>(&editor, QStringLiteral("cmdGrabar"))->click();
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("NO PUEDE DESACTIVARSE A SI MISMO !!!"));
        }
        std::vector<Perfil> perfiles = LeerPerfiles(ConexionLocal);
        perfiles[1].codigos.erase(QStringLiteral("ADMINISTRACION"));
        QCOMPARE(GrabarAccesos(perfiles),
                 QStringLiteral("NO SE GRABO: NINGUN USUARIO ACTIVO QUEDARIA CON ACCESO A LA "
                                "ADMINISTRACION !!!"));
        QCOMPARE(LeerAccesos(ConexionLocal, 2).codigos.size(), size_t(12));
        QVERIFY(registro().isEmpty());

        // With a second administrator, the first can be made a salesperson.
        QCOMPARE(GrabarUsuario({QStringLiteral("jperez"), QStringLiteral("JUAN PÉREZ"), 2, 1, true},
                               false),
                 QString());
        QCOMPARE(GrabarUsuario(
                     {QStringLiteral("cdiaz"), QStringLiteral("CAROLINA DÍAZ"), 1, 2, true}, false),
                 QString());
        QCOMPARE(registro(), QStringList({QStringLiteral("cdiaz|USUARIO MODIFICADO|usuario jperez|"
                                                         "perfil=VENDEDOR|perfil=SUPERVISOR"),
                                          QStringLiteral("cdiaz|USUARIO MODIFICADO|usuario cdiaz|"
                                                         "perfil=SUPERVISOR|perfil=VENDEDOR")}));
    }

    // An administrator made inactive, or given a profile without the administration,
    // from another session while theirs is open: every administration action of that
    // open session is refused as the rights are now, and nothing is written.
    void derechosComoEstanAhora_data() {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("desactivado") << QStringLiteral("usu_activo=0");
        QTest::newRow("otro perfil") << QStringLiteral("per_id=1");
    }
    void derechosComoEstanAhora() {
        QFETCH(QString, cambio);
        QVERIFY(Permite(Opcion::Administracion));
        {
            Conexion otra;
            otra.abrir(CadenaConexionLocal());
            otra.ejecutar(QStringLiteral("UPDATE mae_usuarios SET %1 WHERE usu_nusuario='cdiaz'")
                              .arg(cambio));
        }
        const QString negado = NoPermite(Opcion::Administracion);
        QCOMPARE(GrabarParametro(777, QStringLiteral("otro")), negado);
        QCOMPARE(RestablecerClave(QStringLiteral("jperez"), QStringLiteral("nueva99"),
                                  QStringLiteral("nueva99")),
                 negado);
        QCOMPARE(GrabarUsuario({QStringLiteral("jperez"), QStringLiteral("JUAN PÉREZ"), 2, 1, true},
                               false),
                 negado);
        std::vector<Perfil> perfiles = LeerPerfiles(ConexionLocal);
        perfiles[0].codigos.insert(QStringLiteral("ADMINISTRACION"));
        QCOMPARE(GrabarAccesos(perfiles), negado);
        int id = 0;
        QCOMPARE(CrearPerfil(QStringLiteral("CAJA"), id), negado);
        QVERIFY(registro().isEmpty());
        QCOMPARE(valorParametro(777), QStringLiteral("a medida"));
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT CONCAT(usu_password,'/',per_id) FROM "
                                               "mae_usuarios WHERE usu_nusuario='jperez'"))[0]
                     .texto(),
                 QStringLiteral("pera123/1"));
        QCOMPARE(LeerAccesos(ConexionLocal, 1).codigos.count(QStringLiteral("ADMINISTRACION")),
                 size_t(0));
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM sys_perfiles WHERE "
                                                        "per_nombre='CAJA'"))[0]
                     .entero(),
                 0);
    }

    // The record of changes in the table viewer: newest first, and read only.
    void registroDeCambiosSoloSeLee() {
        QCOMPARE(GrabarParametro(10, QStringLiteral("PRIMERO")), QString());
        QCOMPARE(GrabarParametro(10, QStringLiteral("SEGUNDO")), QString());
        IdTablaParametrica = 9002;
        SysVisor visor;
        auto* grilla = prueba::Control<Lista>(&visor, QStringLiteral("LvGrilla"));
        QCOMPARE(grilla->filas(), 2);
        QCOMPARE(grilla->texto(0, 8) + u'>' + grilla->texto(0, 9),
                 QStringLiteral("PRIMERO>SEGUNDO"));
        QCOMPARE(grilla->texto(1, 8) + u'>' + grilla->texto(1, 9),
                 QStringLiteral("CORVELLA>PRIMERO"));
        QCOMPARE(grilla->texto(0, 4), QStringLiteral("cdiaz"));
        for (const char* boton : {"cmdNuevo", "cmdFicha", "cmdEliminar"})
            QVERIFY2(!prueba::Control<QPushButton>(&visor, QString::fromLatin1(boton))->isEnabled(),
                     boton);
    }

    // "Buscar" in the record of changes filters it by user and by date, newest first.
    void registroDeCambiosPorUsuarioYFecha() {
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_auditoria (aud_fecha,aud_hora,usu_nusuario,aud_accion) VALUES "
            "('2026-12-01','09:00','jperez','NOTA ANULADA'),"
            "('2026-12-01','10:00','cdiaz','PARAMETRO MODIFICADO'),"
            "('2026-12-10','11:00','jperez','CLAVE CAMBIADA'),"
            "('2026-12-11','12:00','jperez','NOTA ANULADA')"));
        IdTablaParametrica = 9002;
        SysVisor visor;
        QTimer espia;
        int vistas = 0;
        connect(&espia, &QTimer::timeout, [&] {
            auto* buscador = prueba::Pantalla<SysBuscar>(QStringLiteral("SysBuscar"));
            if (!buscador || vistas++)
                return;
            auto* lista = prueba::Control<Lista>(buscador, QStringLiteral("LvBuscar"));
            auto* operador = prueba::Control<QComboBox>(buscador, QStringLiteral("CbOperador"));
            lista->seleccionarFila(3);    // Usuario
            operador->setCurrentIndex(1); // IGUAL
            prueba::Control<QLineEdit>(buscador, QStringLiteral("txtCriterio1"))
                ->setText(QStringLiteral("jperez"));
            buscador->agregarCriterio();
            lista->seleccionarFila(1);    // Fecha
            operador->setCurrentIndex(4); // MAYOR IGUAL QUE
            prueba::Control<QDateEdit>(buscador, QStringLiteral("DtCriterio1"))
                ->setDate(QDate(2026, 12, 5));
            buscador->agregarCriterio();
            prueba::Control<QPushButton>(buscador, QStringLiteral("cmdBuscar"))->click();
        });
        espia.start(10);
        prueba::Control<QPushButton>(&visor, QStringLiteral("cmdBuscar"))->click();
        QCOMPARE(vistas, 1);
        auto* grilla = prueba::Control<Lista>(&visor, QStringLiteral("LvGrilla"));
        QStringList filas;
        for (int f = 0; f < grilla->filas(); ++f)
            filas << grilla->texto(f, 2) + u' ' + grilla->texto(f, 4) + u' ' + grilla->texto(f, 6);
        QCOMPARE(filas, QStringList({QStringLiteral("11-12-2026 jperez NOTA ANULADA"),
                                     QStringLiteral("10-12-2026 jperez CLAVE CAMBIADA")}));
    }

    // "corvella-admin claves" hashes every password still kept as text, once.
    void ordenClaves() {
        const QString programa =
            QCoreApplication::applicationDirPath() + QStringLiteral("/corvella-admin");
        const auto correr = [&](const QStringList& argumentos) {
            QProcess orden;
            orden.start(programa, argumentos);
            orden.waitForFinished(60000);
            return std::pair(orden.exitCode(), QString::fromUtf8(orden.readAllStandardOutput() +
                                                                 orden.readAllStandardError()));
        };
        QCOMPARE(correr({QStringLiteral("claves")}),
                 std::pair(0, QStringLiteral("SE GUARDARON COMO HASH 4 CLAVES QUE ESTABAN COMO "
                                             "TEXTO.\n")));
        QCOMPARE(correr({QStringLiteral("claves")}),
                 std::pair(0, QStringLiteral("NINGUNA CLAVE ESTABA GUARDADA COMO TEXTO.\n")));
        QCOMPARE(correr({QStringLiteral("clave")}).first, 2);
        QVERIFY(ComprobarUsuario(QStringLiteral("jperez"), QStringLiteral("PERA123")));
        QCOMPARE(registro(),
                 QStringList(QStringLiteral(
                     "corvella-admin|CLAVES PROTEGIDAS|claves guardadas como texto||4")));
    }

    // On a new workstation (no zones yet) a salesperson is added through the
    // administration's own description of the salespeople; the change is recorded.
    void vendedorEnEstacionSinZonas() {
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_zonas"));
        ConexionLocal.ejecutar(QStringLiteral("UPDATE sys_autoincremento SET "
                                              "aut_indice_en_tabla=2,aut_indice_en_espera=3 "
                                              "WHERE tpa_id=9003"));
        IdTablaParametrica = 9003;
        IdAutoincremento = 9003;
        ModoNuevo = true;
        SysNuevo editor(QStringLiteral("mae_vendedores"), QString(), QStringLiteral("Vendedores"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("ven_rut"))
            ->setText(QStringLiteral("12345678-5"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("ven_nombre"))
            ->setText(QStringLiteral("VENDEDORA NUEVA"));
        QVERIFY(editor.grabar());
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT CONCAT(ven_nombre,' ',zon_id) FROM "
                                               "mae_vendedores WHERE ven_id=3"))
                     .campo(0, 0)
                     .texto(),
                 QStringLiteral("VENDEDORA NUEVA 0"));
        QCOMPARE(registro().size(), 1);
        QVERIFY(registro().first().startsWith(
            QStringLiteral("cdiaz|REGISTRO CREADO|mae_vendedores ven_id=3||")));
    }

    // The grid of profiles by options keeps what is ticked, and records each access.
    void grillaDeAccesos() {
        FrmPerfiles pantalla;
        auto* grilla = prueba::Control<QTableWidget>(&pantalla, QStringLiteral("GrdAccesos"));
        QCOMPARE(grilla->columnCount(), 2);
        QCOMPARE(grilla->horizontalHeaderItem(0)->text(), QStringLiteral("VENDEDOR"));
        int exportar = -1;
        for (int f = 0; f < grilla->rowCount(); ++f)
            if (grilla->verticalHeaderItem(f)->text() == u"Exportar listas a planilla")
                exportar = f;
        QVERIFY(exportar >= 0);
        QCOMPARE(grilla->item(exportar, 0)->checkState(), Qt::Checked);
        grilla->item(exportar, 0)->setCheckState(Qt::Unchecked);
        prueba::Control<QPushButton>(&pantalla, QStringLiteral("cmdGrabar"))->click();
        QVERIFY(!LeerAccesos(ConexionLocal, 1).codigos.contains(QStringLiteral("EXPORTAR")));
        QCOMPARE(registro(),
                 QStringList(QStringLiteral("cdiaz|ACCESO QUITADO|perfil VENDEDOR|EXPORTAR|")));
    }

    // A new user: the first password kept as a hash, to be changed at the first login;
    // the record says who made it and how, never the password.
    void usuarioNuevo() {
        FrmUsuario editor(nullptr, QString());
        QTest::keyClicks(prueba::Control<QLineEdit>(&editor, QStringLiteral("txtUsuario")),
                         QStringLiteral("O'Brien"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("txtNombre"))
            ->setText(QStringLiteral("PATRICIO O'BRIEN 😀"));
        QTest::keyClicks(prueba::Control<QLineEdit>(&editor, QStringLiteral("txtClave")),
                         QStringLiteral("primera1"));
        QTest::keyClicks(prueba::Control<QLineEdit>(&editor, QStringLiteral("txtRepetir")),
                         QStringLiteral("primera2"));
        prueba::Control<QPushButton>(&editor, QStringLiteral("cmdGrabar"))->click();
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("LA NUEVA CLAVE Y SU REPETICION NO COINCIDEN !!!"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("txtRepetir"))
            ->setText(QStringLiteral("primera1"));
        prueba::Control<QPushButton>(&editor, QStringLiteral("cmdGrabar"))->click();
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("EL USUARIO o'brien FUE GRABADO !!!"));
        const RecordSet rs = ConexionLocal.consultar(QStringLiteral(
            "SELECT usu_password,usu_cambiar_clave,per_id,usu_nombre FROM mae_usuarios "
            "WHERE usu_nusuario='o''brien'"));
        QVERIFY(rs.campo(0, 0).texto().startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(rs.campo(0, 1).entero(), 1);
        QCOMPARE(rs.campo(0, 2).entero(), 1);
        QCOMPARE(rs.campo(0, 3).texto(), QStringLiteral("PATRICIO O'BRIEN 😀"));
        const std::optional<UsuarioSesion> entra =
            ComprobarUsuario(QStringLiteral("o'brien"), QStringLiteral("PRIMERA1"));
        QVERIFY(entra && entra->cambiarClave);
        const QStringList r = registro();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0], QStringLiteral("cdiaz|USUARIO CREADO|usuario o'brien||nombre=PATRICIO "
                                      "O'BRIEN 😀; perfil=VENDEDOR; vendedor=0; activo=SI"));
        QVERIFY(!r[0].contains(QStringLiteral("primera"), Qt::CaseInsensitive));
    }

    void parametros_data() {
        QTemporaryDir carpeta;
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("problema");
        QTest::newRow("titulo vacio") << 10 << "  "
                                      << "INGRESE EL TITULO DEL SISTEMA !!!";
        QTest::newRow("titulo con comillas") << 10 << "O'HIGGINS \"SUR\""
                                             << "";
        QTest::newRow("una direccion") << 200 << "10.0.0.11"
                                       << "";
        QTest::newRow("tres nodos") << 200 << "10.0.0.11, bodega2.empresa.cl ,10.0.0.13"
                                    << "";
        QTest::newRow("direccion vacia en la lista")
            << 200 << "10.0.0.11,,10.0.0.12"
            << "LA LISTA DE DIRECCIONES TIENE UNA DIRECCION VACIA: SEPARELAS CON UNA COMA !!!";
        QTest::newRow("ip imposible") << 200 << "10.0.0.256"
                                      << "'10.0.0.256' NO ES UNA DIRECCION VALIDA (UNA IP COMO "
                                         "10.0.0.11 O UN NOMBRE COMO bodega1.empresa.cl) !!!";
        QTest::newRow("punto y coma") << 200 << "10.0.0.1;10.0.0.2"
                                      << "'10.0.0.1;10.0.0.2' NO ES UNA DIRECCION VALIDA (UNA IP "
                                         "COMO 10.0.0.11 O UN NOMBRE COMO bodega1.empresa.cl) !!!";
        QTest::newRow("sin autoridad") << 201 << ""
                                       << "";
        QTest::newRow("archivo que no existe")
            << 201 << "/no/existe/ca.pem"
            << "NO SE ENCUENTRA EL ARCHIVO /no/existe/ca.pem !!!";
        QTest::newRow("ruta relativa") << 202 << "ca.pem"
                                       << "EL PARAMETRO 202 DEBE SER LA RUTA COMPLETA DE UN "
                                          "ARCHIVO !!!";
        QTest::newRow("sin clave propia") << 204 << ""
                                          << "";
        QTest::newRow("clave que no existe")
            << 204 << "/no/existe/bodega.clave"
            << "NO SE PUEDE LEER EL ARCHIVO /no/existe/bodega.clave (NO EXISTE) !!!";
        QTest::newRow("clave sin cuenta") << 204 << "/etc/passwd"
                                          << "EL ARCHIVO /etc/passwd NO ES UN ARCHIVO DE "
                                             "ESTACION: TIENE UNA LINEA QUE NO ES nombre=valor !!!";
        QTest::newRow("estacion cero") << 300 << "0"
                                       << "EL NUMERO DE WORKSTATION DEBE SER UN NUMERO ENTERO "
                                          "ENTRE 1 Y 32767 !!!";
        QTest::newRow("estacion con letras") << 300 << "3a"
                                             << "EL NUMERO DE WORKSTATION DEBE SER UN NUMERO "
                                                "ENTERO ENTRE 1 Y 32767 !!!";
        QTest::newRow("estacion fuera de rango") << 300 << "40000"
                                                 << "EL NUMERO DE WORKSTATION DEBE SER UN NUMERO "
                                                    "ENTERO ENTRE 1 Y 32767 !!!";
        QTest::newRow("impresora") << 400 << "PDF"
                                   << "LA IMPRESORA Y LAS COPIAS SE ELIGEN EN OPCIONES DE "
                                      "IMPRESION !!!";
        QTest::newRow("version") << 100 << "001000019"
                                 << "EL PARAMETRO 100 LO MANTIENE LA INSTALACION DEL PROGRAMA !!!";
        QTest::newRow("desconocido") << 777 << "otro valor"
                                     << "";
        QTest::newRow("demasiado largo")
            << 777 << QString(101, u'x') << "EL VALOR NO PUEDE TENER MAS DE 100 CARACTERES !!!";
    }
    // Each parameter checked before it is kept: a refused value is said and the
    // parameter stays as it was; a kept one is recorded with its value before.
    void parametros() {
        QFETCH(int, id);
        QFETCH(QString, valor);
        QFETCH(QString, problema);
        const QString antes = valorParametro(id);
        QCOMPARE(GrabarParametro(id, valor), problema);
        if (problema.isEmpty()) {
            QCOMPARE(valorParametro(id), id == 10 || id == 777 ? valor : valor.trimmed());
            QCOMPARE(registro().size(), antes == valorParametro(id) ? 0 : 1);
        } else {
            QCOMPARE(valorParametro(id), antes);
            QVERIFY(registro().isEmpty());
        }
    }

    // Files of the right kind: a certificate for 201 and 202, a key for 203.
    void archivosDeCertificados() {
        QTemporaryDir carpeta;
        const auto escribir = [&](const char* nombre, const QByteArray& contenido) {
            QFile f(carpeta.filePath(QString::fromLatin1(nombre)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
            return;
        };
        const QByteArray der = QByteArray::fromHex("3082010a0282010100").toBase64();
        escribir("ca.pem", "-----BEGIN CERTIFICATE-----\n" + der + "\n-----END CERTIFICATE-----\n");
        escribir("clave.pem",
                 "-----BEGIN PRIVATE KEY-----\n" + der + "\n-----END PRIVATE KEY-----\n");
        escribir("texto.pem", "no soy un certificado\n");
        const QString ca = carpeta.filePath(QStringLiteral("ca.pem"));
        const QString clave = carpeta.filePath(QStringLiteral("clave.pem"));
        const QString texto = carpeta.filePath(QStringLiteral("texto.pem"));
        QCOMPARE(ProblemaParametro(201, ca), QString());
        QCOMPARE(ProblemaParametro(203, clave), QString());
        QCOMPARE(ProblemaParametro(201, clave),
                 QStringLiteral("EL ARCHIVO ") + clave +
                     QStringLiteral(" NO CONTIENE UN CERTIFICADO EN FORMATO PEM !!!"));
        QCOMPARE(
            ProblemaParametro(203, ca),
            QStringLiteral("EL ARCHIVO ") + ca +
                QStringLiteral(" NO CONTIENE UNA CLAVE PRIVADA SIN CIFRAR EN FORMATO PEM !!!"));
        QCOMPARE(ProblemaParametro(202, texto),
                 QStringLiteral("EL ARCHIVO ") + texto +
                     QStringLiteral(" NO CONTIENE UN CERTIFICADO EN FORMATO PEM !!!"));
    }

    // The workstation's number cannot change under notes numbered with it; through
    // the screen, the reason is said and the parameter stays.
    void numeroDeEstacionConNotas() {
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id) "
                           "VALUES (1,3,CURDATE(),CURTIME(),1)"));
        FrmParametros pantalla;
        auto* lista = prueba::Control<Lista>(&pantalla, QStringLiteral("LvParametros"));
        int fila = -1;
        for (int f = 0; f < lista->filas(); ++f)
            if (lista->texto(f, 0) == u"300")
                fila = f;
        QVERIFY(fila >= 0);
        QCOMPARE(lista->texto(fila, 1), QStringLiteral("Número de esta estación (workstation)"));
        lista->seleccionarFila(fila);
        auto* valor = prueba::Control<QLineEdit>(&pantalla, QStringLiteral("txtValor"));
        QCOMPARE(valor->text(), QStringLiteral("3"));
        valor->setText(QStringLiteral("4"));
        prueba::Control<QPushButton>(&pantalla, QStringLiteral("cmdGrabar"))->click();
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("NO SE PUEDE CAMBIAR EL NUMERO DE WORKSTATION: ESTA ESTACION "
                                "TIENE 1 NOTAS DE VENTA CON EL NUMERO 3, Y LA BODEGA LAS CONOCE "
                                "POR ESE NUMERO !!!"));
        QCOMPARE(valorParametro(300), QStringLiteral("3"));
        // The unknown parameter shows as the table has it.
        for (int f = 0; f < lista->filas(); ++f)
            if (lista->texto(f, 0) == u"777")
                QCOMPARE(lista->texto(f, 1) + u'|' + lista->texto(f, 2),
                         QStringLiteral("UN PARAMETRO DE LA EMPRESA|a medida"));
    }

    // A salesperson's password typed in the generic record editor is kept as its
    // hash, never shown, left as it is when the box stays empty; the change recorded
    // without it.  Passwords left as text anywhere are hashed by one command.
    void clavesDelEditorGenericoYPendientes() {
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,tpa_automatico) "
            "VALUES (20,'Vendedores','mae_vendedores','SI')"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,"
            "tpm_titulo_campo,tpm_tipo_dato,tpm_primary_key,tpm_primary_key_editable) VALUES "
            "(20,1,'ven_id','Código','N','SI','SI'),(20,2,'ven_nombre','Nombre','T','NO','SI'),"
            "(20,3,'ven_clave','Clave','P','NO','SI')"));
        ModoNuevo = false;
        IdTablaParametrica = 20;
        {
            SysNuevo editor(QStringLiteral("mae_vendedores"), QStringLiteral("ven_id=1"),
                            QStringLiteral("Vendedores"));
            editor.show();
            QTest::qWait(100); // the record loads 50 ms after opening
            QLineEdit* clave = nullptr;
            for (QLineEdit* c : editor.findChildren<QLineEdit*>())
                if (c->echoMode() == QLineEdit::Password)
                    clave = c;
            QVERIFY(clave);
            QCOMPARE(clave->text(), QString()); // never shown
            QTest::keyClicks(clave, QStringLiteral("nueva1"));
            QVERIFY(editor.grabar());
        }
        const auto claveVendedor = [](int id) {
            return ConexionLocal
                .consultar(QStringLiteral("SELECT ven_clave FROM mae_vendedores WHERE ven_id=?"),
                           {static_cast<qint64>(id)})
                .campo(0, 0)
                .texto();
        };
        const QString hash = claveVendedor(1);
        QVERIFY2(VerificarClave(QStringLiteral("nueva1"), hash), qPrintable(hash));
        QCOMPARE(registro(), QStringList(QStringLiteral(
                                 "cdiaz|REGISTRO MODIFICADO|mae_vendedores ven_id=1||ven_clave "
                                 "cambiada")));
        {
            SysNuevo editor(QStringLiteral("mae_vendedores"), QStringLiteral("ven_id=1"),
                            QStringLiteral("Vendedores"));
            editor.show();
            QTest::qWait(100);
            QVERIFY(editor.grabar()); // the box left empty: the password stays
        }
        QCOMPARE(claveVendedor(1), hash);

        // The users' and the described columns' texts, hashed at once.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_vendedores SET ven_clave='cdm15' "
                                              "WHERE ven_id=2"));
        QCOMPARE(ProtegerClaves(ConexionLocal), 4); // jperez, cdiaz, mrojas, salesperson 2
        QVERIFY(VerificarClave(QStringLiteral("CDM15"), claveVendedor(2)));
        QCOMPARE(claveVendedor(1), hash);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT COUNT(*) FROM mae_usuarios WHERE "
                                               "usu_password NOT LIKE '$argon2id$%'"))
                     .campo(0, 0)
                     .entero(),
                 0);
        QCOMPARE(ProtegerClaves(ConexionLocal), 0);
        QVERIFY(ComprobarUsuario(QStringLiteral("jperez"), QStringLiteral("pera123")));
    }
};

QTEST_MAIN(TstAdministracion)
#include "tst_administracion.moc"
