/*
 * Shows one customer's record read-only on two tabs, along with that customer's open documents of
 * the current year. The generales table drives both halves: the constructor creates a read-only
 * box for each entry under its object name, and leerDatos finds each box again by that name and
 * fills it from the matching mae_clientes column. The constructor ends with Llenar_datos, which
 * runs leerDatos through Atender. exportar writes the pending-documents list under a header taken
 * from the RUT and name boxes and the current time.
 */
#include "customers/frmfichacliente.h"

#include "customers/clientes.h"
#include "data/acceso.h"
#include "formatos/formatos.h"
#include "lists/exportar.h"
#include "lists/lista.h"
#include "platform/entorno.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Field, label, column of mae_clientes ("" for a field this screen does not load).
struct CampoFicha {
    // Object name of the box. The constructor sets it, and leerDatos and exportar look the box up
    // by it, so each name must be unique among the screen's children.
    const char* nombre;
    const char* etiqueta;
    const char* columna;
};
// The order here is the order of the rows on the first tab.
const CampoFicha generales[] = {{"txtId", "ID Cliente", "cli_id"},
                                {"txtRut", "RUT", "cli_rut"},
                                {"txtNombre", "Nombre", "cli_nombre"},
                                {"txtDireccion", "Dirección", "cli_direccion"},
                                {"txtCiudad", "Ciudad", "cli_ciudad"},
                                {"txtComuna", "Comuna", "cli_comuna"},
                                {"txtSucursal", "Sucursal", "cli_sucursal"},
                                {"txtGiro", "Giro", "cli_giro"},
                                {"txtFantasia", "N.Fantasia", "cli_fantasia"},
                                {"txtFPago", "F.Pago", "cli_fpago"},
                                {"txtContacto", "Contacto", "cli_nombre_contacto"},
                                {"txtCargo", "Cargo", "cli_cargo"},
                                {"txtTelefono", "Telefono", "cli_telefono"},
                                {"txtFonoFax", "Fono - Fax", "cli_fax"},
                                {"txtCelular", "Celular", "cli_celular"},
                                {"txtMail", "Mail", "cli_mail"},
                                {"txtDescuento", "Descuento", "cli_descuento_venta"},
                                {"txtSobrecargo", "Sobrecargo", "cli_sobrecargo"}};
} // namespace

frmFichaCliente::frmFichaCliente(qint32 idCliente, QWidget* padre)
    : Pantalla(padre), IdCliente(idCliente) {
    setObjectName(QStringLiteral("frmFichaCliente"));
    setWindowTitle(QStringLiteral("Ficha cliente"));

    auto* TabClie = new QTabWidget(this);
    TabClie->setObjectName(QStringLiteral("TabClie"));
    auto* general = new QWidget;
    auto* credito = new QWidget;
    TabClie->addTab(general, QStringLiteral("Datos generales"));
    TabClie->addTab(credito, QStringLiteral("Datos de credito y cuentas corrientes"));
    auto* datos = new QFormLayout(general);
    for (const CampoFicha& c : generales) {
        auto* caja = new QLineEdit(general);
        caja->setObjectName(QString::fromLatin1(c.nombre));
        caja->setReadOnly(true);
        datos->addRow(QString::fromUtf8(c.etiqueta), caja);
    }
    // The type, price list and rebate controls are placed on the form, but leerDatos sets none of
    // them.
    auto* cbTipo = new QComboBox(general);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    auto* dtFechaNacimiento = new QDateEdit(general);
    dtFechaNacimiento->setObjectName(QStringLiteral("dtFechaNacimiento"));
    dtFechaNacimiento->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    dtFechaNacimiento->setReadOnly(true);
    auto* CbLPrecios = new QComboBox(general);
    CbLPrecios->setObjectName(QStringLiteral("CbLPrecios"));
    auto* ChkRapel = new QCheckBox(QStringLiteral("Cliente Rapel"), general);
    ChkRapel->setObjectName(QStringLiteral("ChkRapel"));
    datos->addRow(QStringLiteral("Tipo"), cbTipo);
    datos->addRow(QStringLiteral("F.Nacimiento"), dtFechaNacimiento);
    datos->addRow(QStringLiteral("Lista Precios"), CbLPrecios);
    datos->addRow(QString(), ChkRapel);

    auto* marcoCredito = new QGroupBox(QStringLiteral("Datos del crédito"), credito);
    // Shown disabled, so the user cannot tick it.
    auto* chkLimite = new QCheckBox(QStringLiteral("Crédito Ilimitado"), marcoCredito);
    chkLimite->setObjectName(QStringLiteral("chkLimite"));
    chkLimite->setEnabled(false);
    auto* formaCredito = new QFormLayout(marcoCredito);
    formaCredito->addRow(QString(), chkLimite);
    // Of these three boxes, only txtLimite is filled by leerDatos; the other two keep empty text.
    for (const auto& [nombre, etiqueta] :
         {std::pair{"txtLimite", "Límite de crédito"}, std::pair{"txtAcumulado", "Acumulado"},
          std::pair{"txtDisponible", "Cupo disponible"}}) {
        auto* caja = new QLineEdit(marcoCredito);
        caja->setObjectName(QString::fromLatin1(nombre));
        caja->setReadOnly(true);
        caja->setAlignment(Qt::AlignRight);
        formaCredito->addRow(QString::fromUtf8(etiqueta), caja);
    }
    auto* marcoPendientes = new QGroupBox(QStringLiteral("Resumen de cuentas pendientes"), credito);
    auto* documentos = new QTabWidget(marcoPendientes);
    auto* electronicos = new QWidget;
    LvPendientes = new Lista(electronicos);
    LvPendientes->setObjectName(QStringLiteral("LvPendientes"));
    LvPendientes->setLineas(true);
    // The tags say how the export writes each column.
    const std::tuple<const char*, Qt::Alignment, const char*> columnas[] = {
        {"Tipo", Qt::AlignLeft, "T100"},   {"Numero", Qt::AlignRight, "N109"},
        {"NVE", Qt::AlignRight, "N109"},   {"Fecha", Qt::AlignHCenter, "F100"},
        {"Cargo", Qt::AlignRight, "N100"}, {"Abono", Qt::AlignRight, "N100"},
        {"Saldo", Qt::AlignRight, "N100"}};
    // Each column starts 1200 wide, with its alignment and export tag.
    for (const auto& [titulo, alineacion, tag] : columnas)
        LvPendientes->agregarColumna(QString::fromLatin1(titulo), 1200, alineacion,
                                     QString::fromLatin1(tag));
    auto* cmdExportar = new QPushButton(QStringLiteral("Exportar"), electronicos);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    // Exportar sits on the electronic-documents page and writes only LvPendientes.
    connect(cmdExportar, &QPushButton::clicked, this, &frmFichaCliente::exportar);
    auto* capaElectronicos = new QVBoxLayout(electronicos);
    capaElectronicos->addWidget(LvPendientes, 1);
    capaElectronicos->addWidget(cmdExportar, 0, Qt::AlignRight);
    // Created without a parent; addTab below hands it to the documents tab widget, which then owns
    // it.
    auto* LvCheques = new Lista;
    LvCheques->setObjectName(QStringLiteral("LvCheques"));
    for (const char* titulo : {"Nro", "Numero", "Fecha", "Banco", "Total"})
        LvCheques->agregarColumna(QString::fromLatin1(titulo), 1200);
    documentos->addTab(electronicos, QStringLiteral("Documentos Electronicos"));
    documentos->addTab(LvCheques, QStringLiteral("Cheques"));
    (new QVBoxLayout(marcoPendientes))->addWidget(documentos);
    auto* capaCredito = new QVBoxLayout(credito);
    capaCredito->addWidget(marcoCredito);
    capaCredito->addWidget(marcoPendientes, 1);

    auto* cmdEstado = new QPushButton(this);
    cmdEstado->setObjectName(QStringLiteral("cmdEstado"));
    cmdEstado->setEnabled(false);
    auto* cmdRetornar = new QPushButton(QStringLiteral("&Retornar"), this);
    cmdRetornar->setObjectName(QStringLiteral("cmdRetornar"));
    // Retornar only accepts the dialog; nothing on this screen is written back.
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdEstado);
    botones->addStretch();
    botones->addWidget(cmdRetornar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(TabClie, 1);
    capa->addLayout(botones);
    resize(760, 660);

    PrepararFormulario(this, true);
    TabClie->setCurrentIndex(0);
    // Called last, once every named box exists, because leerDatos finds the boxes with findChild.
    Llenar_datos();
}

bool frmFichaCliente::teclaPrevia(QKeyEvent* evento) {
    // Enter moves to the next control as Tab does; any key EnterComoTab does not take passes on.
    return EnterComoTab(evento, this);
}

void frmFichaCliente::exportar() {
    // The header's date and time come from entorno(), the same clock leerDatos uses for the year.
    const QDateTime ahora = entorno().ahora();
    // Finds a box by its generales name. The RUT and name lines show whatever leerDatos put there,
    // which is empty when no customer was found.
    const auto texto = [this](const char* nombre) {
        return findChild<QLineEdit*>(QString::fromLatin1(nombre))->text();
    };
    ExportarLista(LvPendientes,
                  {QStringLiteral("RESUMEN DE CUENTAS PENDIENTES"),
                   QStringLiteral("RUT: ") + texto("txtRut"),
                   QStringLiteral("NOMBRE: ") + texto("txtNombre"),
                   QStringLiteral("FECHA: ") + Formato(ahora.date(), u"DD-MM-YYYY") + u' ' +
                       ahora.time().toString(QStringLiteral("HH:mm:ss"))},
                  this, false);
}

void frmFichaCliente::Llenar_datos() {
    Atender([this] { leerDatos(); });
}

void frmFichaCliente::leerDatos() {
    // The year comes from the environment's clock and is passed with the id to
    // SentenciaDocumentos.
    const int anio = entorno().ahora().date().year();
    // The id is a number, so it goes into the statement without quotes.
    SentenciaSQL =
        QStringLiteral("select* from mae_clientes where cli_id =") + QString::number(IdCliente);
    AbrirConsulta(RecordsetGeneral, SentenciaSQL);
    if (RecordsetGeneral.cantidad() == 0)
        return; // nothing to show, and no documents to look for
    // The first row of the result is the one shown.
    RecordsetGeneral.primero();
    const RecordSet& rs = RecordsetGeneral;
    for (const CampoFicha& c : generales)
        findChild<QLineEdit*>(QString::fromLatin1(c.nombre))
            ->setText(rs[QString::fromLatin1(c.columna)].texto());
    // The date is set only when the stored one is valid; otherwise the picker keeps the date it
    // had.
    if (rs[QStringLiteral("cli_fecha_nacimiento")].fecha().isValid())
        findChild<QDateEdit*>(QStringLiteral("dtFechaNacimiento"))
            ->setDate(rs[QStringLiteral("cli_fecha_nacimiento")].fecha());
    // The credit limit is the one credit field loaded, formatted with the #,##0 pattern.
    findChild<QLineEdit*>(QStringLiteral("txtLimite"))
        ->setText(Formato(rs[QStringLiteral("cli_limite_credito")].numero(), u"#,##0"));

    RecordSet documentos;
    AbrirConsulta(documentos, SentenciaDocumentos(QString::number(IdCliente), anio));
    std::vector<FilaNueva> filas;
    // Document columns are read by position: 0 type, 1 number, 2 date, 3 NVE, 6 total and 7
    // balance. NVE is shown before the date, and the paid amount is the total minus the balance,
    // so a document of 10000 with 2500 still owed shows Cargo 10000, Abono 7500 and Saldo 2500.
    for (qsizetype f = 0; f < documentos.cantidad(); ++f) {
        const auto campo = [&](int c) { return documentos.campo(f, c); };
        const double total = campo(6).numero(), saldo = campo(7).numero();
        filas.push_back({{campo(0).texto(), campo(1).texto(), campo(3).texto(),
                          Formato(campo(2).fecha(), u"DD-MM-YYYY"), Formato(total, u"#,##0"),
                          Formato(total - saldo, u"#,##0"), Formato(saldo, u"#,##0")},
                         false});
    }
    // All rows go into the list with one call after the loop ends.
    LvPendientes->agregarFilas(std::move(filas));
}
