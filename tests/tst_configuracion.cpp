// The connection-settings tool: the cipher, the enciphered file and the screen.
#include "app/cipher.h"
#include "app/frmconfiguralocalhost.h"
#include "data/odbc.h"
#include "entornoguion.h"
#include "pantallas.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the 256 byte values 0 to 255 in order, so every code, including zero and the high bytes,
// passes through the cipher; right(n) then takes the last n codes.
QByteArray todosLosCodigos() {
    QByteArray texto;
    for (int c = 0; c < 256; ++c)
        texto += static_cast<char>(c);
    return texto;
}

// Runs only Stretch on a fresh Cipher and returns its text, so the tests can check stretching
// apart from the key and the XOR.
QByteArray estirar(const QByteArray& texto) {
    Cipher cipher;
    cipher.Text(texto);
    cipher.Stretch();
    return cipher.Text();
}

// Reads an enciphered file back: the header is the key of the rest.
QByteArray descifrar(const QByteArray& archivo) {
    // The header line is the XOR key: chopped(1) drops its CR, the body lines lose their CR and
    // are joined back into one stretched text, which is shrunk before the XOR, the reverse of the
    // order the file was written in.
    QList<QByteArray> lineas = archivo.split('\n');
    const QByteArray encabezado = lineas.takeFirst().chopped(1);
    QByteArray cuerpo;
    for (const QByteArray& linea : lineas)
        cuerpo += linea.endsWith('\r') ? linea.chopped(1) : linea;
    Cipher cipher;
    cipher.Text(cuerpo);
    cipher.Shrink();
    cipher.KeyString(encabezado);
    cipher.DoXor();
    return cipher.Text();
}

} // namespace

class TstConfiguracion : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // The program's folder for every test; it holds conexion.ini and is removed with the test
    // object.
    QTemporaryDir carpeta;

    QString archivo() const { return carpeta.filePath(QStringLiteral("conexion.ini")); }
    // QVERIFY returns from this helper on failure, so a file that cannot be opened ends the test
    // here.
    void escribirArchivo(const QByteArray& contenido) {
        QFile f(archivo());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // Gives an empty array when the file cannot be opened, so a missing file compares as empty
    // content.
    QByteArray leerArchivo() {
        QFile f(archivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { EstablecerEntorno(&guion); }
    // The file is removed before each test so that no test reads what an earlier one enciphered,
    // and the program folder is pointed back at the temporary folder after a test moved it.
    void init() {
        guion.reiniciar();
        QFile::remove(archivo());
        EstablecerCarpetaPrograma(carpeta.path());
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // Stretch output length is n + ceil(n/3): 7 bytes give 7 + 3 = 10, 99 give 99 + 33 = 132, and
    // empty stays empty.
    void largosDeStretch_data() {
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("estirado");
        QTest::newRow("vacio") << 0 << 0;
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("2") << 2 << 3;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("clave de 6") << 6 << 8;
        QTest::newRow("7") << 7 << 10;
        QTest::newRow("3n") << 99 << 132;
    }
    // Besides the length, each stretched character must lie between 59 and 122, and Shrink must
    // give back the exact bytes.
    void largosDeStretch() {
        QFETCH(int, largo);
        QFETCH(int, estirado);
        const QByteArray texto = todosLosCodigos().right(largo);
        const QByteArray resultado = estirar(texto);
        QCOMPARE(resultado.size(), estirado);
        for (const char c : resultado)
            QVERIFY(c >= 59 && c <= 122);
        Cipher cipher;
        cipher.Text(resultado);
        cipher.Shrink();
        QCOMPARE(cipher.Text(), texto);
    }

    // Every prefix of all codes, from 0 to 256 bytes, is tried, so each remainder of the length by
    // 3 meets every byte value.
    void shrinkDeshaceStretchConCadaCodigo() {
        const QByteArray todos = todosLosCodigos();
        for (int largo = 0; largo <= todos.size(); ++largo) {
            Cipher cipher;
            cipher.Text(estirar(todos.left(largo)));
            cipher.Shrink();
            QCOMPARE(cipher.Text(), todos.left(largo));
        }
    }

    void xorDosVecesDevuelveElTexto() {
        const QByteArray texto = todosLosCodigos() + "KELT\r\nDB_NAME";
        Cipher cipher;
        cipher.KeyString("[Secret]ABCDEFGHIJKLMNOP");
        cipher.Text(texto);
        cipher.DoXor();
        const QByteArray cifrado = cipher.Text();
        QVERIFY(cifrado != texto);
        cipher.KeyString("[Secret]ABCDEFGHIJKLMNOP");
        cipher.DoXor();
        QCOMPARE(cipher.Text(), texto);

        // The same key always gives the same stream; another key another one.
        Cipher otro;
        otro.KeyString("[Secret]ABCDEFGHIJKLMNOP");
        otro.Text(texto);
        otro.DoXor();
        QCOMPARE(otro.Text(), cifrado);
        otro.KeyString("[Secret]ABCDEFGHIJKLMNOQ");
        otro.Text(texto);
        otro.DoXor();
        QVERIFY(otro.Text() != cifrado);
    }

    // The enciphered key is always 8 characters in the range 59 to 122, equal for equal input and,
    // for the texts tried, different from the key of empty input.
    void cifrarClaveDaOchoCaracteres() {
        const QByteArray vacia = CifrarClave(QByteArray());
        for (const QByteArray& texto :
             {QByteArray(), QByteArray("a"), QByteArray("12-12-202637815"), todosLosCodigos()}) {
            const QByteArray clave = CifrarClave(texto);
            QCOMPARE(clave.size(), 8);
            for (const char c : clave)
                QVERIFY(c >= 59 && c <= 122);
            QCOMPARE(CifrarClave(texto), clave);
            if (!texto.isEmpty())
                QVERIFY(clave != vacia);
        }
        // Enciphered files on disk are readable only with this very key stream.
        QCOMPARE(vacia, QByteArray("nBUvWVPp"));
    }

    // Empty fields still give every line, each value from column 31; line 9 is
    // empty, and every line ends with CR LF.
    void contenidoDelArchivo() {
        // Each line is the key padded to 30 columns, then the value; fields are given in the order
        // DB_NAME, SERVER_IP, ODBC, PORT, BODEGA_IP, DB_BODEGA, and WST_ID is always 0.
        const QList<QByteArray> lineas = ContenidoConexion({}).split('\n');
        QCOMPARE(lineas.size(), 10); // nine lines and nothing after the last line end
        QCOMPARE(lineas[0], "KELT\r");
        const char* claves[] = {"DB_NAME", "SERVER_IP", "ODBC", "PORT",
                                "BODEGA_IP", "DB_BODEGA", "WST_ID"};
        for (int i = 1; i < 8; ++i) {
            QVERIFY(lineas[i].endsWith('\r'));
            const QByteArray linea = lineas[i].chopped(1);
            QCOMPARE(linea.left(30).trimmed(), QByteArray(claves[i - 1]));
            // An empty value leaves the line at its 30 padding columns; only WST_ID, with its 0,
            // reaches 31.
            QCOMPARE(linea.size(), i == 7 ? 31 : 30);
        }
        QCOMPARE(lineas[7], "WST_ID                        0\r");
        QCOMPARE(lineas[8], "\r");
        QCOMPARE(lineas[9], QByteArray());

        const QByteArray lleno = ContenidoConexion({QStringLiteral("db_nota_venta_kelt"),
                                                    QStringLiteral(" 127.0.0.1 "),
                                                    QStringLiteral("Corvella"),
                                                    QStringLiteral("3306"),
                                                    QStringLiteral("127.0.0.2"),
                                                    QStringLiteral("db_kelt_bodega")});
        QCOMPARE(lleno.split('\n')[2], "SERVER_IP                      127.0.0.1 \r");
        QCOMPARE(lleno.split('\n')[1].mid(30), "db_nota_venta_kelt\r");
    }

    void archivoCifrado() {
        const QByteArray contenido = ContenidoConexion(
            {QStringLiteral("db_nota_venta_kelt"), QStringLiteral("127.0.0.1"),
             QStringLiteral("Corvella"), QStringLiteral("3306"), QStringLiteral("127.0.0.2"),
             QStringLiteral("db_kelt_bodega")});
        escribirArchivo(contenido);
        // CifrarArchivo rewrites the file in place and returns the enciphered body without the
        // header.
        const QByteArray cuerpo = CifrarArchivo(archivo(), "clave");
        const QByteArray enDisco = leerArchivo();

        // Header: "[Secret]", the file key from today's date and the seconds since
        // midnight, the check key from the file key and the password.
        const QByteArray llave = CifrarClave("12-12-202637815");
        QVERIFY(enDisco.startsWith("[Secret]" + llave + CifrarClave(llave + "clave") + "\r\n"));
        // The header is 26 bytes: 8 for "[Secret]", 8 for each of the two keys, and CR LF.
        QCOMPARE(enDisco.mid(26), cuerpo);
        const QList<QByteArray> lineas = enDisco.split('\n');
        QCOMPARE(lineas.last(), QByteArray()); // every line ends with CR LF
        // The body is cut into lines of 70 characters, each ending in CR LF; only the last may be
        // shorter.
        for (qsizetype i = 1; i + 1 < lineas.size(); ++i) {
            QVERIFY(lineas[i].endsWith('\r'));
            QVERIFY(lineas[i].size() - 1 <= 70);
            if (i + 2 < lineas.size())
                QCOMPARE(lineas[i].size() - 1, 70);
        }
        // For this record of 295 bytes the stretched body is 295 + 99 = 394 characters, that is 6
        // lines of at most 70; with the header and the empty piece after the last CR LF, split
        // gives 8.
        const qsizetype estirado = contenido.size() + (contenido.size() + 2) / 3;
        QCOMPARE(lineas.size(), 2 + (estirado + 69) / 70);
        QCOMPARE(descifrar(enDisco), contenido);
    }

    void contenidoVacio() {
        escribirArchivo(QByteArray());
        // Empty content with an empty password still gives a body of one CR LF, so the file is the
        // 24-byte header, its CR LF and that CR LF.
        QCOMPARE(CifrarArchivo(archivo(), QByteArray()), QByteArray("\r\n"));
        const QByteArray enDisco = leerArchivo();
        QCOMPARE(enDisco.size(), 24 + 2 + 2);
        QVERIFY(enDisco.startsWith("[Secret]"));
        QVERIFY(enDisco.endsWith("\r\n\r\n"));
    }

    void archivoQueNoSePuedeLeer() {
        // A file that cannot be read throws Fallo instead of giving an empty result.
        QVERIFY_THROWS_EXCEPTION(Fallo, CifrarArchivo(carpeta.filePath(QStringLiteral("no-existe")),
                                                       QByteArray()));
    }

    // The screen: typed values, Enter from field to field, Aceptar writes, enciphers
    // and ends.
    void pantallaGrabaYTermina() {
        // Created with new so it can close itself on Aceptar; cleanup closes what is still open.
        auto* pantalla = new frmconfiguraLocalhost;
        pantalla->show();
        QApplication::setActiveWindow(pantalla);
        QVERIFY(QTest::qWaitForWindowActive(pantalla));
        QCOMPARE(pantalla->windowTitle(), QStringLiteral("Configurar IP Servidor"));
        const QStringList valores{QStringLiteral("db_nota_venta_kelt"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("Corvella"), QStringLiteral("3306"),
                                  QStringLiteral("127.0.0.2"), QStringLiteral("db_kelt_bodega")};
        const char* orden[] = {"cbBaseDatos", "txtServidor", "cbODBC",
                               "txtPuerto", "txtBodegaIP", "txtDBBodega"};
        // The focus must start on cbBaseDatos and each Enter must move it to the next field in
        // this order.
        for (int i = 0; i < 6; ++i) {
            QWidget* foco = QApplication::focusWidget();
            QVERIFY(foco);
            const QString nombre = QString::fromLatin1(orden[i]);
            QCOMPARE(foco->objectName(), nombre);
            QTest::keyClicks(foco, valores[i]);
            QTest::keyClick(foco, Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CmdAceptar"));
        QVERIFY(guion.terminaciones.isEmpty()); // Enter on the button only moves on
        prueba::Control<QPushButton>(pantalla, QStringLiteral("CmdAceptar"))->click();
        // Aceptar ends the program once, with code 0, and shows no message.
        QCOMPARE(guion.terminaciones, QList<int>{0});
        QVERIFY(guion.mensajes.isEmpty());
        // What was enciphered is the settings record exactly as typed, empty line 9
        // included.
        QCOMPARE(descifrar(leerArchivo()),
                 QByteArray("KELT\r\n"
                            "DB_NAME                       db_nota_venta_kelt\r\n"
                            "SERVER_IP                     127.0.0.1\r\n"
                            "ODBC                          Corvella\r\n"
                            "PORT                          3306\r\n"
                            "BODEGA_IP                     127.0.0.2\r\n"
                            "DB_BODEGA                     db_kelt_bodega\r\n"
                            "WST_ID                        0\r\n"
                            "\r\n"));
    }

    void pantallaSinCarpetaAvisaYQueda() {
        // A folder that does not exist makes the write fail.
        EstablecerCarpetaPrograma(carpeta.filePath(QStringLiteral("no/existe")));
        frmconfiguraLocalhost pantalla;
        prueba::Control<QPushButton>(&pantalla, QStringLiteral("CmdAceptar"))->click();
        // A failed write shows one critical message and leaves the screen open; only Cancel ends,
        // also with code 0.
        QVERIFY(guion.terminaciones.isEmpty());
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QVERIFY(guion.mensajes[0].texto.startsWith(
            QStringLiteral("NO SE PUDO GRABAR EL ARCHIVO DE CONFIGURACION !!!\r")));

        prueba::Control<QPushButton>(&pantalla, QStringLiteral("CmdCancel"))->click();
        QCOMPARE(guion.terminaciones, QList<int>{0});
    }
};

QTEST_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
