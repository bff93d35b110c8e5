/*
 * Runs the start-up steps in order, stopping with a message where a step rules out going on. The
 * instance and Extras checks just return false, later failures call terminar(1), and declining to
 * continue on an old version calls terminar(0); failures while loading parameters or recording the
 * version are shown but do not stop the sequence. Steps that can throw Fallo run through paso,
 * which reports the failure and clears Conectado instead of letting it escape, so the code after a
 * step checks Conectado or a value the step captured. True is returned only once the login screen
 * is open.
 */
#include "app/inicio.h"

#include "admin/frmadministracion.h"
#include "app/frmpassword.h"
#include "app/frmsplash.h"
#include "data/registroerror.h"
#include "data/acceso.h"
#include "data/esquema.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "platform/instancia.h"
#include "platform/version.h"
#include "sales/notasenvisor.h"
#include "ui/avisos.h"

bool Conectado = false;

namespace {

// The sequence's one failure path: any failure of a step is shown, clears
// Conectado, and the sequence goes on with the next step.
template <typename Paso> void paso(Paso&& trabajo) {
    try {
        trabajo();
    } catch (const Fallo& fallo) {
        // The detail for whoever looks at the program's output; the salesperson reads
        // what happened in Spanish.
        qWarning("%s | %s", fallo.what(), qPrintable(fallo.sentencia()));
        Mensaje(QStringLiteral("Error :") + ExplicacionFallo(fallo), Icono::Informacion,
                TituloSistema);
        Conectado = false;
    }
}

} // namespace

bool Inicio(InstanciaUnica& instancia) {
    // 1. Single instance (per user session).
    if (!instancia.tomar()) {
        Mensaje(QStringLiteral("IMPOSIBLE CONTINUAR CARGANDO !!!\rLA APLICACION ESTA EN EJECUCION"),
                Icono::Critico, TituloSistema);
        return false;
    }
    // 2. Components folder.
    if (!ExisteCarpeta(CarpetaPrograma() + QStringLiteral("/Extras"))) {
        Mensaje(
            QStringLiteral("IMPOSIBLE CONTINUAR CARGANDO !!!\rFALTAN COMPONENTES (CARPETA EXTRA)"),
            Icono::Critico, TituloSistema);
        return false;
    }
    // 3. Splash screen.
    {
        frmSplash splash;
        splash.exec();
    }
    // 4. Data source.
    if (!RegistrarOrigenLocal()) {
        Mensaje(MensajeSinOrigen, Icono::Critico, TituloPrograma());
        entorno().terminar(1);
        return false;
    }
    // 5-6. Connection.
    Conectado = true;
    QString falloConexion;
    paso([&] {
        // The description is captured and the failure rethrown, so paso still shows it and clears
        // Conectado; the message below then adds the cause.
        try {
            ConexionLocal.abrir(CadenaConexionLocal());
        } catch (const Fallo& fallo) {
            falloConexion = fallo.descripcion();
            throw;
        }
    });
    if (!Conectado) {
        Mensaje(QStringLiteral("NO SE PUDO CONECTAR AL SISTEMA !!!") +
                    QStringLiteral("REINICIE Y VUELVA A INTENTAR") + u'\r' + falloConexion,
                Icono::Critico, TituloSistema);
        entorno().terminar(1);
        return false;
    }
    // 7. The schema: the program works only on the version it knows.
    QString problemaEsquema;
    paso([&] { problemaEsquema = ProblemaEsquemaLocal(VersionEsquema(ConexionLocal)); });
    if (!problemaEsquema.isEmpty()) {
        Mensaje(problemaEsquema, Icono::Critico, TituloPrograma());
        ConexionLocal.cerrar();
        entorno().terminar(1);
        return false;
    }
    // 8. Parameters.
    paso(CargarParametros);
    // 9. Version.
    const QString version = VersionPrograma();
    // Versions are compared as text, character by character. At or above VersionBase, the
    // program's version is written to parameter row 100; below it, the user may stop, which closes
    // the connection and ends with code 0.
    if (version.compare(VersionBase) >= 0) {
        SentenciaSQL = QStringLiteral("UPDATE sys_parametros ") +
                       QStringLiteral("SET par_valor='") + version + QStringLiteral("' ") +
                       QStringLiteral("WHERE par_id=100");
        // SentenciaSQL is shared, so the lambda reads it without capturing anything.
        paso([] { ConexionLocal.ejecutar(SentenciaSQL); });
    } else if (Mensaje(
                   QStringLiteral("UD. ESTA UTILIZANDO UNA VERSION ANTIGUA !!!\rES NECESARIO QUE "
                                  "ACTUALICE SU SISTEMA\r\rDESEA CONTINUAR DE TODAS FORMAS"),
                   Icono::Pregunta, TituloSistema, Botones::SiNo) == Respuesta::No) {
        ConexionLocal.cerrar();
        entorno().terminar(0);
        return false;
    }
    // 10. Login.
    RegistrarNotasEnVisor();
    RegistrarUsuariosEnVisor();
    // The login screen deletes itself when closed and takes over from here; main enters the event
    // loop once this returns true.
    auto* login = new FrmPassWORd;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    return true;
}
