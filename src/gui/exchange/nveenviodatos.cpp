/*
 * Builds the send screen and drives one send to the central database. The constructor lays out the
 * pending-notes list, the annulments list and the footer, checks the permission, reads both lists
 * and opens the central connection kept in enlace_. llenarPendientes reads the notes in the edited
 * state and, only when that read succeeds, hands over to llenarAnulaciones for the notes awaiting
 * annulment. enviar collects the ticked note numbers, passes them with enlace_ and progress
 * callbacks to EnviarDatos, reports the outcome and re-reads both lists. conectado_ turns true
 * only after the connection and the schema check pass, and enviar returns at once until then.
 */
#include "exchange/nveenviodatos.h"

#include "data/acceso.h"
#include "data/esquema.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "exchange/envio.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "sales/notaventa.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/ocupado.h"
#include "ui/permisos.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The columns of the pending list that the send reads: the note and its customer.
enum { cNota, cCliente = 5 };
} // namespace

NVEEnvioDatos::NVEEnvioDatos(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("NVEEnvioDatos"));
    setWindowTitle(QStringLiteral("Envio de datos"));
    Chk = new QCheckBox(this);
    Chk->setObjectName(QStringLiteral("Chk"));
    Chk->setToolTip(QStringLiteral("Marcar o desmarcar todas las notas"));
    LvNotasVentas = new Lista(this);
    LvNotasVentas->setObjectName(QStringLiteral("LvNotasVentas"));
    // Each tuple is title, width in twips and tag, and its position is the column index, so cNota
    // (0) and cCliente (5) must keep pointing at Numero and CLI_ID if columns are added or moved.
    const std::tuple<const char*, int, const char*> columnas[] = {
        {"      Numero", 1100, "N109"}, {"WS", 500, "N109"},        {"Fecha", 1500, "F100"},
        {"HORA", 1200, "T100"},         {"VENDEDOR", 1400, "N109"}, {"CLI_ID", 900, "N109"},
        {"Cliente", 3200, "T100"},      {"Total", 1200, "N100"},    {"OBSERVACION", 3000, "T100"},
        {"dia", 1100, "T100"}};
    // A tag whose first letter is 'N' right-aligns the column; the tag is also stored on the
    // column, where the spreadsheet export reads its type and decimals.
    for (const auto& [titulo, ancho, tag] : columnas)
        LvNotasVentas->agregarColumna(QString::fromLatin1(titulo), ancho,
                                      tag[0] == 'N' ? Qt::AlignRight : Qt::AlignLeft,
                                      QString::fromLatin1(tag));
    // The notes annulled after they were sent: every send carries their annulment.
    lblAnulaciones = new QLabel(this);
    lblAnulaciones->setObjectName(QStringLiteral("lblAnulaciones"));
    LvAnulaciones = new Lista(this);
    LvAnulaciones->setObjectName(QStringLiteral("LvAnulaciones"));
    // The annulments list has its own column set without WS, HORA, VENDEDOR or dia, so cNota and
    // cCliente index only LvNotasVentas.
    const std::tuple<const char*, int, const char*> anuladas[] = {
        {"      Numero", 1100, "N109"}, {"Fecha", 1500, "F100"}, {"CLI_ID", 900, "N109"},
        {"Cliente", 3200, "T100"},      {"Total", 1200, "N100"}, {"OBSERVACION", 3000, "T100"}};
    for (const auto& [titulo, ancho, tag] : anuladas)
        LvAnulaciones->agregarColumna(QString::fromLatin1(titulo), ancho,
                                      tag[0] == 'N' ? Qt::AlignRight : Qt::AlignLeft,
                                      QString::fromLatin1(tag));
    // The height cap keeps the annulments short, so the pending list, added with stretch factor 1,
    // takes the rest of the screen.
    LvAnulaciones->setMaximumHeight(150);
    lblAvance = new QLabel(this);
    lblAvance->setObjectName(QStringLiteral("lblAvance"));
    auto* cmdEnvio = NuevoBoton(this, "cmdEnvio", QStringLiteral("Envio"));
    auto* cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(Chk);
    pie->addWidget(new QLabel(QStringLiteral("Marcar todas")));
    pie->addStretch();
    pie->addWidget(lblAvance);
    pie->addWidget(cmdEnvio);
    pie->addWidget(cmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(LvNotasVentas, 1);
    capa->addWidget(lblAnulaciones);
    capa->addWidget(LvAnulaciones);
    capa->addLayout(pie);
    resize(1100, 560);
    // QCheckBox::clicked fires on the user's click and not on setChecked, so changing the box from
    // code does not retick the rows.
    connect(Chk, &QCheckBox::clicked, this,
            [this](bool marcado) { LvNotasVentas->marcarTodas(marcado); });
    connect(cmdEnvio, &QPushButton::clicked, this, &NVEEnvioDatos::enviar);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::accept);

    PrepararFormulario(this, true);
    // Reached by any way, the screen neither lists nor connects for a profile without it.
    if (!ExigirPermiso(Opcion::EnvioDatos))
        return;
    // The local lists are read before any connection is tried, so they do not depend on the
    // central server being reachable.
    llenarPendientes();
    // The node list is built from the central server address and this workstation's number;
    // ConectarCentral works on enlace_, which enviar later passes to EnviarDatos.
    enlace_.nodos = NodosCentrales(IpServidorCentral, NumeroWorkstation);
    try {
        ConectarCentral(enlace_);
        // A reachable server whose schema does not fit gives a non-empty text: the connection is
        // closed, the text shown, and conectado_ stays false, so the screen stays open but enviar
        // does nothing; unlike a Fallo, this path does not call terminar.
        if (const QString problema = ProblemaEsquemaCentral(VersionEsquema(ConexionServidor));
            !problema.isEmpty()) {
            ConexionServidor.cerrar();
            Mensaje(problema, Icono::Critico, TituloSistema);
            return;
        }
        conectado_ = true;
    } catch (const Fallo& fallo) {
        // Any Fallo ends in terminar(1); only the message differs, FalloSinOrigen getting its
        // fixed text and every other failure being logged and reported.
        if (fallo.numero() == FalloSinOrigen)
            Mensaje(MensajeSinOrigen, Icono::Critico, TituloPrograma());
        else
            AvisarFalloRegistrado(QStringLiteral("NVEEnvioDatos"),
                                  QStringLiteral("NO SE PUDO CONECTAR AL SISTEMA !!!") +
                                      QStringLiteral("REINICIE Y VUELVA A INTENTAR"),
                                  fallo);
        entorno().terminar(1);
    }
}

// Closes ConexionServidor when the screen goes, also after the constructor returned early.
NVEEnvioDatos::~NVEEnvioDatos() {
    ConexionServidor.cerrar();
}

void NVEEnvioDatos::llenarPendientes() {
    // The state is bound as a parameter, so the same text serves any value of EstadoEditada.
    SentenciaSQL =
        QStringLiteral(
            "SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,a.cli_id,cli_nombre,nve_total,"
            "nve_observacion,nve_dia ") +
        QStringLiteral("FROM nve_nota_venta a LEFT JOIN mae_clientes b ON a.cli_id=b.cli_id ") +
        QStringLiteral("WHERE nve_estado=?");
    // Every note waiting to go is listed, also one whose customer the warehouse has
    // dropped since: no note is left behind unseen.
    const bool leidas = Atender([this] {
        AbrirConsulta(RecordsetGeneral, SentenciaSQL, {EstadoEditada});
        LlenarLista(RecordsetGeneral, this, LvNotasVentas, true, true, true, false, true);
    });
    // The annulments are refreshed only after a successful read of the pending notes.
    if (leidas) {
        llenarAnulaciones();
        return;
    }
    // Said once: the annulments are not read after a refusal (a lost connection would
    // refuse them too).
    LvAnulaciones->quitarFilas();
    lblAnulaciones->hide();
    LvAnulaciones->hide();
}

void NVEEnvioDatos::llenarAnulaciones() {
    // Ordered by nve_id, so annulments are listed oldest note number first.
    SentenciaSQL =
        QStringLiteral("SELECT nve_id,nve_fecha,a.cli_id,cli_nombre,nve_total,nve_observacion ") +
        QStringLiteral("FROM nve_nota_venta a LEFT JOIN mae_clientes b ON a.cli_id=b.cli_id ") +
        QStringLiteral("WHERE nve_estado=? ORDER BY nve_id");
    Atender([this] {
        AbrirConsulta(RecordsetGeneral, SentenciaSQL, {EstadoAnulacionPendiente});
        LlenarLista(RecordsetGeneral, this, LvAnulaciones, false, true, true, false, true);
    });
    // The count is taken from the filled list. With 3 annulments the label ends in "(3)" and both
    // label and list show; with 0 both are hidden.
    const int anulaciones = LvAnulaciones->filas();
    lblAnulaciones->setText(
        QStringLiteral("Notas ya enviadas y anuladas aquí: el envío las anula en bodega (%1)")
            .arg(anulaciones));
    lblAnulaciones->setVisible(anulaciones > 0);
    LvAnulaciones->setVisible(anulaciones > 0);
}

void NVEEnvioDatos::enviar() {
    // The permission is checked again at each send, not only when the screen opened.
    if (!conectado_ || !ExigirPermiso(Opcion::EnvioDatos))
        return;
    // An empty selection still yields an empty vector that is passed on to EnviarDatos.
    std::vector<qint64> notas;
    for (int f = 0; f < LvNotasVentas->filas(); ++f)
        if (LvNotasVentas->marcada(f))
            notas.push_back(static_cast<qint64>(NumeroOCero(LvNotasVentas->texto(f, cNota))));
    Ocupado ocupado;
    const auto mostrar = [this](const QString& texto) {
        lblAvance->setText(texto);
        // Repaints the progress label during the send while excluding user input, so a click on
        // Envio or Salir cannot reach the screen in mid-send.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    AvisosEnvio avisos;
    // With enviadas 2 and total 5 the label reads "Enviando nota 2 de 5".
    avisos.progreso = [mostrar](int enviadas, int total) {
        mostrar(QStringLiteral("Enviando nota %1 de %2").arg(enviadas).arg(total));
    };
    avisos.reintento = mostrar;
    // The listed notes of the customers sent now show their central ids.
    avisos.clientes = [this](const std::map<qint64, qint64>& ids) {
        for (int f = 0; f < LvNotasVentas->filas(); ++f)
            if (const auto id =
                    ids.find(static_cast<qint64>(NumeroOCero(LvNotasVentas->texto(f, cCliente))));
                id != ids.end())
                LvNotasVentas->setTexto(f, cCliente, QString::number(id->second));
    };
    ResultadoEnvio resultado;
    try {
        resultado = EnviarDatos(notas, enlace_, avisos);
    } catch (const Fallo& fallo) {
        // The busy state is ended before the failure message, and the progress label cleared so no
        // stale count remains.
        ocupado.terminar();
        lblAvance->clear();
        AvisarFalloRegistrado(QStringLiteral("NVEEnvioDatos"),
                              QStringLiteral("ERROR DE GRABACION !!!"), fallo);
        llenarAnulaciones(); // those that went before the failure travel no more
        return;
    }
    ocupado.terminar();
    lblAvance->clear();
    // Each note refused or taken back, and each annulment refused, said after the success.
    const bool todo = resultado.anulacionesRechazadas.empty() &&
                      resultado.notasRechazadas.empty() && resultado.notasRecuperadas.empty();
    Mensaje(TextoResultadoEnvio(resultado), todo ? Icono::Informacion : Icono::Exclamacion,
            TituloSistema);
    // Both lists are re-read after a completed send, and the tick state of the old rows is not
    // kept.
    llenarPendientes();
}

