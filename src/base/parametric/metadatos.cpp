/*
 * Reads and advances the sys_autoincremento counter row picked by IdAutoincremento, and builds the
 * display format of number fields from their decimal count.
 */
#include "parametric/metadatos.h"

#include "data/acceso.h"

qint32 SiguienteAutoincremento() {
    SentenciaSQL = QStringLiteral("SELECT aut_indice_en_espera ") +
                   QStringLiteral("FROM sys_autoincremento ") + QStringLiteral("WHERE tpa_id=") +
                   QString::number(IdAutoincremento);
    AbrirConsulta(RecordsetGeneral, SentenciaSQL);
    // A missing counter row gives 0; otherwise the first row's waiting value is returned
    // untouched.
    if (RecordsetGeneral.cantidad() == 0)
        return 0;
    RecordsetGeneral.primero();
    return static_cast<qint32>(RecordsetGeneral[QStringLiteral("aut_indice_en_espera")].entero());
}

// Both columns grow by the row's own aut_numero_incremento in one UPDATE, so the gap between them
// never changes.
void AvanzarAutoincremento() {
    SentenciaSQL =
        QStringLiteral("UPDATE sys_autoincremento ") +
        QStringLiteral("SET aut_indice_en_tabla=aut_indice_en_tabla+aut_numero_incremento, "
                       "aut_indice_en_espera=aut_indice_en_espera+aut_numero_incremento ") +
        QStringLiteral("WHERE tpa_id=") + QString::number(IdAutoincremento);
    ConexionLocal.ejecutar(SentenciaSQL);
}

QString FormatoDecimales(int decimales) {
    if (decimales <= 0)
        return QStringLiteral("#,##0");
    // For 3 decimals this gives "#,##0." + "##" + "0", that is "#,##0.##0".
    return QStringLiteral("#,##0.") + QString(decimales - 1, u'#') + u'0';
}
