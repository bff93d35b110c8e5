/*
 * Holds the system parameters as globals and fills them from sys_parametros. CargarParametros runs
 * one query through the shared SentenciaSQL and RecordsetGeneral. It then walks the rows, storing
 * each known par_id in its variable.
 */
#include "data/parametros.h"

#include "data/acceso.h"
#include "data/conversiones.h"
#include "formatos/formatos.h"

QString TituloSistema;
QString VersionBase;
QString IpServidorCentral;
QString CertificadoAutoridad;
QString CertificadoCliente;
QString ClaveCliente;
QString ArchivoCuentaBodega;
qint16 NumeroWorkstation = 0;

void CargarParametros() {
    // Ids 1-8 and 20 are selected, but no branch below stores them.
    SentenciaSQL = QStringLiteral("SELECT par_id,par_valor FROM sys_parametros WHERE par_id in "
                                  "(1,2,3,4,5,6,7,8,10,20,100,200,201,202,203,204,300)");
    AbrirConsulta(RecordsetGeneral, SentenciaSQL);
    // With no rows, every parameter keeps its previous value.
    if (RecordsetGeneral.cantidad() < 1)
        return;
    for (RecordsetGeneral.primero(); !RecordsetGeneral.eof(); RecordsetGeneral.siguiente()) {
        // The id is taken as the number at the start of the raw text and compared as a double.
        // When an id appears twice, the later row wins.
        const double id = NumeroAlInicio(RecordsetGeneral[QStringLiteral("par_id")].bruto());
        const QString valor = RecordsetGeneral[QStringLiteral("par_valor")].texto();
        if (id == 10)
            TituloSistema = valor;
        else if (id == 100)
            VersionBase = valor;
        else if (id == 200)
            IpServidorCentral = valor;
        else if (id == 201)
            CertificadoAutoridad = valor.trimmed();
        else if (id == 202)
            CertificadoCliente = valor.trimmed();
        else if (id == 203)
            ClaveCliente = valor.trimmed();
        else if (id == 204)
            ArchivoCuentaBodega = valor.trimmed();
        else if (id == 300)
            NumeroWorkstation = EnteroCorto(valor);
    }
}
