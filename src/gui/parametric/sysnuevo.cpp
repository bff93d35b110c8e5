/*
 * A record form built at run time from the parametric description of a table, with one label and
 * one control per editable field, laid out by CalcularGeometria. The same form either creates a
 * record (ModoNuevo) or edits the one matched by the constructor's condition; cargarRegistro reads
 * that record shortly after opening, through a single-shot timer. Text boxes validate and
 * normalise on leaving (validarCaja, salirDeCaja). grabar builds an INSERT or UPDATE from all
 * controls and writes it, together with the audit entry, in one transaction. campos_ and
 * listaCampos_ list the fields in the same order, and loading, validation and saving share them.
 */
#include "parametric/sysnuevo.h"

#include "admin/auditoria.h"
#include "admin/claves.h"
#include "customers/rut.h"
#include "data/acceso.h"
#include "data/columnas.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "parametric/geometria.h"
#include "parametric/metadatos.h"
#include "ui/avisos.h"
#include "ui/combos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/permisos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {
// Used as the object name and in every ReportarFallo of the form.
const QString pantalla = QStringLiteral("SysNuevo");
// Shown in a key box that cannot be edited; validarCaja skips the duplicate check for this text.
const QString automatico = QStringLiteral("Automático");

// Where the frame of fields sits on the screen, below the banner (twips).
constexpr int marcoLeft = 240;
// Buttons and the form's height are offset by this top as well.
constexpr int marcoTop = 1000;

// Makes a box read-only and unfocusable, painted in the button colour; used for automatic keys and
// for the keys of a loaded record.
void pintarBloqueado(QLineEdit* caja) {
    caja->setReadOnly(true);
    caja->setFocusPolicy(Qt::NoFocus);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, caja->palette().color(QPalette::Button));
    caja->setPalette(p);
}
} // namespace

// A failure while building is reported, the form still opens, and the record is not loaded. In
// edit mode the load waits 50 ms on Timer1, so it runs from the event loop after construction.
SysNuevo::SysNuevo(const QString& tabla, const QString& condicionRegistro, const QString& titulo,
                   QWidget* padre)
    : Pantalla(padre), tabla_(tabla), condicion_(condicionRegistro) {
    setObjectName(pantalla);
    setWindowTitle(titulo);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &SysNuevo::cargarRegistro);
    bool construido = false;
    try {
        construir();
        construido = true;
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
    PrepararFormulario(this, true);
    // Without its fields there is no record to load: the failure was said once.
    if (!ModoNuevo && construido)
        Timer1->start();
}

// Reads the fields marked editable in the form and creates a control for each by its control type:
// "text" gives a QLineEdit, "combobox" a filled QComboBox, "datepiker" a QDateEdit. Any other type
// gets no control but keeps its label and a width of 0. Widths are in twips and are converted to
// pixels with px.
void SysNuevo::construir() {
    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto px = [this](int twips) { return Lista::twipsAPixeles(twips, this); };
    auto tw = [this](int pixeles) { return Lista::pixelesATwips(pixeles, this); };

    SentenciaSQL =
        QStringLiteral(
            "SELECT "
            "tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,"
            "tpm_longitud_control,") +
        QStringLiteral(
            "tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo,tpm_filtro_combo,tpm_orden_combo,"
            "tpm_dato_requerido,tpm_primary_key,") +
        QStringLiteral("tpm_primary_key_autoincremento,tpm_primary_key_editable,tpm_es_rut,"
                       "tpm_permite_dato_duplicado,tpm_graba_del_control,") +
        QStringLiteral("tpm_solo_actualiza_sistema,tpm_maxlength ") +
        QStringLiteral("FROM sys_tabla_parametrica_mov ") + QStringLiteral("WHERE tpa_id=") +
        QString::number(IdTablaParametrica) + QStringLiteral(" and tpa_editable_ficha='SI'");
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL);

    std::vector<QLabel*> etiquetas;
    std::vector<int> anchosEtiquetas, anchosControles;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        // Columns are found by name, so their order in the SELECT does not matter here.
        auto t = [&](const char* columna) {
            return rs.campo(f, rs.indiceColumna(QString::fromLatin1(columna))).texto();
        };
        CampoFicha campo;
        campo.nombre = t("tpm_nombre_campo");
        campo.tipo = t("tpm_tipo_dato");
        campo.decimales = static_cast<int>(NumeroOCero(t("tpm_cantidad_decimal")));
        campo.requerido = t("tpm_dato_requerido") == u"SI";
        campo.llave = t("tpm_primary_key") == u"SI";
        campo.llaveContador = campo.llave && t("tpm_primary_key_autoincremento") == u"SI";
        // A non-key field is always editable, and a key is editable unless marked "NO".
        campo.llaveEditable = !campo.llave || t("tpm_primary_key_editable") != u"NO";
        campo.rut = t("tpm_es_rut") == u"SI";
        // Unique only when duplicates are marked "NO"; any other value, empty included, allows
        // duplicates.
        campo.unico = t("tpm_permite_dato_duplicado") == u"NO";
        // Combos save their shown text only for the lower-case value "texto"; otherwise grabar
        // saves the item's numeric data.
        campo.texto = t("tpm_graba_del_control") == u"texto";
        const bool sistema = t("tpm_solo_actualiza_sistema") == u"SI";
        const int ancho = static_cast<int>(NumeroOCero(t("tpm_longitud_control")));
        const QString tipoControl = t("tpm_tipo_control").toLower();

        if (tipoControl == u"text") {
            auto* caja = new QLineEdit(Frame1);
            // No more than the column holds, and no more than the description allows.
            const int maximo = static_cast<int>(NumeroOCero(t("tpm_maxlength")));
            const int columna = Capacidad(tabla_, campo.nombre).caracteres;
            // The description's maxlength wins only when it is positive and either the column's
            // capacity is 0 or maxlength is smaller. For example, 20 on a 50-character column
            // limits the box to 20, while 80 falls back to the column's 50.
            if (maximo > 0 && (columna == 0 || maximo < columna))
                LargoMaximo(caja, maximo);
            else
                LimitarAColumna(caja, tabla_, campo.nombre);
            // A key that cannot be edited shows "Automático" locked. A numeric field starts at
            // zero written with its decimals.
            if (campo.llave && !campo.llaveEditable) {
                caja->setText(automatico);
                pintarBloqueado(caja);
            } else if (campo.tipo == u"N") {
                caja->setAlignment(Qt::AlignRight);
                caja->setText(Formato(0, FormatoDecimales(campo.decimales)));
                FiltroNumerico(caja);
            }
            // Type "P" boxes hide what is typed.
            if (campo.tipo == u"P")
                caja->setEchoMode(QLineEdit::Password);
            // Fields only the system updates stay visible but disabled, and their labels are
            // disabled too.
            caja->setEnabled(!sistema);
            SeleccionarAlEntrar(caja);
            campo.control = caja;
        } else if (tipoControl == u"combobox") {
            auto* combo = new QComboBox(Frame1);
            const QString filtro = t("tpm_filtro_combo");
            LlenarCombo(t("tpm_indice_combo"), t("tpm_cadena_combo"), t("tpm_tabla_combo"), combo,
                        filtro.trimmed().isEmpty() ? QStringLiteral("1=1") : filtro, -1,
                        t("tpm_orden_combo"), QString());
            combo->setEnabled(!sistema);
            campo.control = combo;
        } else if (tipoControl == u"datepiker") {
            auto* fecha = new QDateEdit(Frame1);
            fecha->setCalendarPopup(true);
            fecha->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            fecha->setDate(entorno().ahora().date());
            fecha->setEnabled(!sistema);
            campo.control = fecha;
        }
        // Fields without a control still push a width of 0, so anchosControles stays index-aligned
        // with anchosEtiquetas and campos_.
        if (campo.control) {
            campo.control->setProperty("tag", campo.nombre);
            campo.control->setObjectName(campo.nombre);
            anchosControles.push_back(ancho);
            campo.control->setFixedWidth(px(ancho));
        } else {
            anchosControles.push_back(0);
        }
        auto* etiqueta = new QLabel(t("tpm_titulo_campo"), Frame1);
        QFont fuente = etiqueta->font();
        fuente.setBold(campo.requerido);
        etiqueta->setFont(fuente);
        etiqueta->setEnabled(!sistema);
        etiqueta->adjustSize();
        etiquetas.push_back(etiqueta);
        // Label widths are measured after adjustSize and converted back to twips for the geometry.
        anchosEtiquetas.push_back(tw(etiqueta->width()));
        // Keeps a trailing comma that cargarRegistro and grabar chop off before use.
        listaCampos_ += campo.nombre + u',';
        // campos_ gets every described field, even those without a control, in query order; the
        // loops over it skip entries whose control is null.
        campos_.push_back(campo);
    }

    auto* cmdGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));
    auto* cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    for (QPushButton* b : {cmdGrabar, cmdSalir}) {
        b->setAutoDefault(false);
        b->adjustSize();
    }
    SinValidar(cmdSalir);
    // The geometry is computed in twips from the label widths, the control widths and the button
    // size; each position is converted with px when placed.
    const GeometriaFicha g = CalcularGeometria(anchosEtiquetas, anchosControles,
                                               tw(cmdGrabar->width()), tw(cmdGrabar->height()));
    Frame1->setGeometry(px(marcoLeft), px(marcoTop), px(g.anchoMarco), px(g.altoMarco));
    // etiquetas, campos_ and g's per-row vectors are indexed together, one entry per described
    // field.
    for (size_t i = 0; i < campos_.size(); ++i) {
        etiquetas[i]->move(px(g.leftEtiquetas[i]), px(TopEtiqueta(g.topFilas[i])));
        if (QWidget* c = campos_[i].control)
            c->move(px(g.leftControles), px(g.topFilas[i]));
    }
    cmdGrabar->move(px(marcoLeft), px(marcoTop + g.topBotones));
    cmdSalir->move(px(marcoLeft + g.leftSalir), px(marcoTop + g.topBotones));
    setFixedSize(px(g.anchoFormulario), px(marcoTop + g.altoFormulario));

    // Tab order: the fields in their order, then "Grabar" and "Salir".
    QWidget* anterior = nullptr;
    for (const CampoFicha& campo : campos_) {
        if (!campo.control)
            continue;
        if (anterior)
            setTabOrder(anterior, campo.control);
        anterior = campo.control;
        if (auto* caja = qobject_cast<QLineEdit*>(campo.control)) {
            // The lambdas capture the CampoFicha by value, so each holds its own copy with the
            // same control pointer.
            ValidarAlSalir(caja, [this, campo] { return validarCaja(campo); });
            AlSalir(caja, [this, campo] { salirDeCaja(campo); });
        }
    }
    if (anterior)
        setTabOrder(anterior, cmdGrabar);
    setTabOrder(cmdGrabar, cmdSalir);
    // The form closes with accept only when grabar succeeds; on a failure it stays open with the
    // user's input.
    connect(cmdGrabar, &QPushButton::clicked, this, [this] {
        if (grabar())
            accept();
    });
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
}

bool SysNuevo::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    return EnterComoTab(evento, this);
}

// Reads the edited record's fields into RecordsetGeneral with the constructor's condition, and
// sets each visible control from the first row. When no row matches, cargado_ stays false and
// grabar refuses to save.
void SysNuevo::cargarRegistro() {
    try {
        QString lista = listaCampos_;
        // Drops the trailing comma of listaCampos_.
        lista.chop(1);
        SentenciaSQL = QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM ") + tabla_ +
                       QStringLiteral(" WHERE ") + condicion_;
        AbrirConsulta(RecordsetGeneral, SentenciaSQL);
        if (RecordsetGeneral.cantidad() == 0)
            return;
        cargado_ = true;
        RecordsetGeneral.primero();
        for (const CampoFicha& campo : campos_) {
            if (!campo.control || !campo.control->isVisible())
                continue;
            const Campo valor = RecordsetGeneral[campo.nombre];
            if (auto* caja = qobject_cast<QLineEdit*>(campo.control)) {
                if (campo.tipo == u"P") {
                    // A password is never shown: left empty, it stays as it is.
                    caja->setPlaceholderText(QStringLiteral("(sin cambios)"));
                    continue;
                }
                caja->setText(valor.texto());
                // The key boxes of a loaded record are locked, since grabar builds the UPDATE's
                // condition from them.
                if (campo.llave)
                    pintarBloqueado(caja);
                else if (campo.tipo == u"N")
                    caja->setText(Formato(valor.numero(), FormatoDecimales(campo.decimales)));
            } else if (auto* fecha = qobject_cast<QDateEdit*>(campo.control)) {
                if (valor.fecha().isValid())
                    fecha->setDate(valor.fecha());
            } else if (auto* combo = qobject_cast<QComboBox*>(campo.control)) {
                // Combos are matched by shown text or by stored number, the same way the field
                // saves them.
                if (campo.texto)
                    combo->setCurrentIndex(combo->findText(valor.texto()));
                else
                    SeleccionarEnCombo(combo, static_cast<qint32>(valor.entero()));
            }
        }
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
}

// Writes a number for SQL: fields with decimals go through PuntoDecimal, the others are truncated
// toward zero and go through TextoDecimal. With 0 decimals, 12.7 becomes 12 and -3.9 becomes -3.
QString SysNuevo::valorNumero(const CampoFicha& campo, const QString& texto) const {
    const double numero = NumeroOCero(texto);
    return campo.decimales > 0 ? PuntoDecimal(numero) : TextoDecimal(std::trunc(numero));
}

// Looks for a row with the same value in this field. In edit mode each "=" of the record's
// condition becomes "<>", so with a single-field condition the edited record itself is not
// counted. The value is placed between quotes even for numbers.
bool SysNuevo::existeOtro(const CampoFicha& campo, const QString& valor) const {
    SentenciaSQL = QStringLiteral("SELECT ") + campo.nombre + QStringLiteral(" FROM ") + tabla_ +
                   QStringLiteral(" WHERE ") + campo.nombre + QStringLiteral("='") + valor + u'\'';
    if (!ModoNuevo) {
        // The record itself is not another one.
        QString excluir = condicion_;
        SentenciaSQL += QStringLiteral(" and ") + excluir.replace(u'=', QStringLiteral("<>"));
    }
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL);
    return rs.cantidad() > 0;
}

// Runs as a text box loses focus. A required but empty box, an invalid RUT or a duplicate of
// another record keeps the focus (false). A non-numeric text in a numeric field is replaced by "0"
// before the later checks. A failure while querying is reported and the box passes.
bool SysNuevo::validarCaja(const CampoFicha& campo) {
    auto* caja = static_cast<QLineEdit*>(campo.control);
    try {
        if (campo.requerido && caja->text().isEmpty()) {
            Mensaje(QStringLiteral("ESTE CAMPO DEBE CONTENER UN DATO !!!"), Icono::Informacion,
                    TituloSistema);
            if (campo.tipo == u"N")
                caja->setText(QStringLiteral("0"));
            return false;
        }
        if (campo.tipo == u"N" && !EsNumero(caja->text()))
            caja->setText(QStringLiteral("0"));
        if (campo.rut && !RutValido(caja->text())) {
            Mensaje(QStringLiteral("ESTE NO ES UN RUT VALIDO !!!"), Icono::Informacion,
                    TituloSistema);
            return false;
        }
        // The "Automático" text of an automatic key is never checked for duplicates.
        if (campo.unico && caja->text() != automatico) {
            const QString valor =
                campo.tipo == u"N" ? valorNumero(campo, caja->text()) : TextoSql(caja->text());
            if (existeOtro(campo, valor)) {
                Mensaje(QStringLiteral("YA EXISTE UN REGISTRO CON ESTE VALOR !!!"), Icono::Critico,
                        TituloSistema);
                return false;
            }
        }
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
    return true;
}

// Normalises the text after the box is left: "T" fields are upper-cased, and "N" fields are
// rewritten with the field's decimals through FormatoDecimales. Keys and read-only boxes stay as
// they are.
void SysNuevo::salirDeCaja(const CampoFicha& campo) {
    auto* caja = static_cast<QLineEdit*>(campo.control);
    if (campo.llave || caja->isReadOnly())
        return;
    if (campo.tipo == u"T")
        caja->setText(caja->text().toUpper());
    else if (campo.tipo == u"N")
        caja->setText(Formato(NumeroOCero(caja->text()), FormatoDecimales(campo.decimales)));
}

// Validates the controls, then builds one assignment list and a key condition from them. It then
// writes in one transaction: it reads the record before an edit, runs the INSERT or UPDATE,
// advances the counter on a new record, reads the row again and audits the difference. A field
// failure, or nothing to assign, ends with the generic "IMPOSIBLE GRABAR" message.
bool SysNuevo::grabar() {
    // The record is read a moment after the screen opens: a save before that would
    // write fields the user never saw over it, or nothing at all.
    if (!ModoNuevo && !cargado_) {
        // If the timer is still pending, the record is read now. Either way the user gets a
        // message and this save is dropped, so the next press saves over the loaded data.
        const bool aTiempo = Timer1->isActive();
        Timer1->stop();
        if (aTiempo)
            cargarRegistro();
        Mensaje(cargado_ ? QStringLiteral("EL REGISTRO AUN NO SE HABIA LEIDO: REVISELO Y GRABE DE "
                                          "NUEVO !!!")
                         : QStringLiteral("NO SE PUDO LEER EL REGISTRO, NO SE GRABO NADA !!!"),
                Icono::Critico, TituloSistema);
        return false;
    }
    // Permission is asked only after the field validation has passed.
    if (!ValidarSalida() || !ExigirPermiso(Opcion::Administracion))
        return false;
    QString asignaciones, llaves, llavesNuevas;
    // Once set, the loop stops at the end of the current field and nothing is written.
    bool fallo = false;
    try {
        for (const CampoFicha& campo : campos_) {
            if (!campo.control)
                continue;
            if (auto* caja = qobject_cast<QLineEdit*>(campo.control)) {
                const QString texto = caja->text();
                const bool numero = campo.tipo == u"N";
                QString condicion;
                // An automatic key in new mode takes the next counter value, both in the INSERT
                // and in the condition that reads the new row back. When editing, it only joins
                // the WHERE condition.
                if (campo.llave && campo.llaveContador) {
                    if (ModoNuevo) {
                        // The value is only read here. The counter is advanced after the INSERT,
                        // so a save that stops before the INSERT does not advance it.
                        const QString valor = QString::number(SiguienteAutoincremento());
                        asignaciones += campo.nombre + u'=' + valor + u',';
                        llavesNuevas += QStringLiteral(" and ") + campo.nombre + u'=' + valor;
                    } else
                        condicion = campo.nombre + u'=' + valorNumero(campo, texto);
                } else if (campo.llave) {
                    // An empty editable key fails without a message of its own; the generic
                    // message at the end covers it.
                    if (texto.isEmpty()) {
                        fallo = true;
                    } else if (campo.rut && !RutValido(texto)) {
                        Mensaje(QStringLiteral("ESTE NO ES UN RUT VALIDO !!!"), Icono::Informacion,
                                TituloSistema);
                        fallo = true;
                    } else if (ModoNuevo && campo.unico &&
                               existeOtro(campo,
                                          numero ? valorNumero(campo, texto) : TextoSql(texto))) {
                        Mensaje(QStringLiteral("YA EXISTE UN REGISTRO CON ESTE VALOR !!!"),
                                Icono::Critico, TituloSistema);
                        fallo = true;
                    } else {
                        // Numeric keys are written bare, and text keys are quoted after TextoSql.
                        const QString valor =
                            numero ? valorNumero(campo, texto) : u'\'' + TextoSql(texto) + u'\'';
                        if (ModoNuevo) {
                            asignaciones += campo.nombre + u'=' + valor + u',';
                            llavesNuevas += QStringLiteral(" and ") + campo.nombre + u'=' + valor;
                        } else
                            condicion = campo.nombre + u'=' + valor;
                    }
                } else if ((campo.requerido && texto.isEmpty()) ||
                           (campo.rut && !RutValido(texto))) {
                    // A required field left empty, or an invalid RUT, in a non-key box fails here
                    // without a message of its own.
                    fallo = true;
                } else if (campo.tipo == u"P") {
                    // Kept only as its hash; left empty on a record that exists, unchanged.
                    if (ModoNuevo || !texto.isEmpty())
                        asignaciones += campo.nombre + QStringLiteral("='") +
                                        TextoSql(texto.isEmpty() ? QString() : HashClave(texto)) +
                                        QStringLiteral("',");
                } else {
                    // Numbers are assigned bare through valorNumero and everything else as quoted
                    // text. For example, 12.7 in a field with 0 decimals is written as campo=12.
                    asignaciones +=
                        campo.nombre + u'=' +
                        (numero ? valorNumero(campo, texto) : u'\'' + TextoSql(texto) + u'\'') +
                        u',';
                }
                // A key of several fields keeps all of them in the condition.
                if (!condicion.isEmpty())
                    llaves +=
                        (llaves.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" and ")) +
                        condicion;
            } else if (auto* fecha = qobject_cast<QDateEdit*>(campo.control)) {
                // Dates are always written as a quoted YYYY-MM-DD, whatever the display format.
                asignaciones += campo.nombre + QStringLiteral("='") +
                                Formato(fecha->date(), u"YYYY-MM-DD") + QStringLiteral("',");
            } else if (auto* combo = qobject_cast<QComboBox*>(campo.control)) {
                // A combo without a selection adds no assignment, and fails the save only when the
                // field is required. An UPDATE then keeps the stored value, and an INSERT leaves
                // the column to its default.
                if (combo->currentIndex() < 0) {
                    fallo = fallo || campo.requerido;
                } else if (campo.texto) {
                    asignaciones += campo.nombre + QStringLiteral("='") +
                                    TextoSql(combo->currentText()) + QStringLiteral("',");
                } else {
                    asignaciones +=
                        campo.nombre + u'=' + QString::number(combo->currentData().toInt()) + u',';
                }
            }
            if (fallo)
                break;
        }
        // Editing needs the record's key: an UPDATE without one would change every row.
        if (!ModoNuevo && llaves.isEmpty())
            fallo = true;
        // Nothing to assign also ends at the generic message below, as any failure does.
        if (!fallo && !asignaciones.isEmpty()) {
            // Drops the trailing comma of the last assignment.
            asignaciones.chop(1);
            // The record, the counter's advance and the record of the change stand or
            // fall together.
            Transaccion transaccion(ConexionLocal);
            // The row's condition is either the new keys with their leading " and " cut off by
            // mid(5), or the WHERE clause of edit mode. For example, " and id=7" becomes "WHERE
            // id=7".
            const QString donde =
                ModoNuevo ? QStringLiteral("WHERE ") + llavesNuevas.mid(5) : llaves;
            // Reads the form's fields of that row on the same connection, inside the transaction.
            const auto leer = [&] {
                QString lista = listaCampos_;
                lista.chop(1);
                return ConexionLocal.consultar(QStringLiteral("SELECT ") + lista +
                                               QStringLiteral(" FROM ") + tabla_ + u' ' + donde);
            };
            const RecordSet antes = ModoNuevo ? RecordSet() : leer();
            // A record removed since it was loaded stops the save; returning here leaves the
            // transaction unconfirmed.
            if (!ModoNuevo && antes.cantidad() == 0) {
                Mensaje(QStringLiteral("EL REGISTRO YA NO EXISTE, NO SE GRABO NADA !!!"),
                        Icono::Critico, TituloSistema);
                return false;
            }
            if (ModoNuevo) {
                // With INSERT ... SET, the same assignment list serves both the INSERT and the
                // UPDATE.
                SentenciaSQL = QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral(" SET ") +
                               asignaciones;
                ConexionLocal.ejecutar(SentenciaSQL);
                AvanzarAutoincremento();
            } else {
                SentenciaSQL = QStringLiteral("UPDATE ") + tabla_ + QStringLiteral(" SET ") +
                               asignaciones + u' ' + llaves;
                ConexionLocal.ejecutar(SentenciaSQL);
            }
            // A new record with no key in the form leaves llavesNuevas empty and cannot be read
            // back, so it is audited with an empty after-state.
            const RecordSet despues = llavesNuevas.isEmpty() && ModoNuevo ? RecordSet() : leer();
            // The names of the password fields are passed to DiferenciarFilas as their own list.
            std::vector<QString> claves;
            for (const CampoFicha& campo : campos_)
                if (campo.tipo == u"P")
                    claves.push_back(campo.nombre);
            const DiferenciaFilas diferencia = DiferenciarFilas(antes, despues, claves);
            // An edit whose after-difference is empty is not audited, while a creation always is.
            // The audit target is the table followed by the condition without "WHERE ", for
            // example "tabla id=7".
            if (ModoNuevo || !diferencia.despues.isEmpty())
                Auditar(ConexionLocal,
                        {ModoNuevo ? QStringLiteral("REGISTRO CREADO")
                                   : QStringLiteral("REGISTRO MODIFICADO"),
                         tabla_ + u' ' + donde.mid(6), diferencia.antes, diferencia.despues});
            // Only confirmar commits; every return or exception before this point leaves the
            // transaction unconfirmed.
            transaccion.confirmar();
            return true;
        }
    } catch (const Fallo& error) {
        // A failure from any query or statement is reported here, without the generic message.
        ReportarFallo(pantalla, error);
        return false;
    }
    Mensaje(QStringLiteral(
                "IMPOSIBLE GRABAR. REVISE LOS DATOS !!!\r\nNO OLVIDE QUE LOS TEXTOS EN NEGRITA SON "
                "REQUERIDOS"),
            Icono::Critico, TituloSistema);
    return false;
}
