#pragma once
#include "ui/avisos.h"

// The environment of the running program: Qt message boxes and input box, the
// system clock, detached processes and the real host name.
class EntornoQt final : public EntornoPantalla {
public:
    Respuesta mensaje(const QString& titulo, const QString& texto, Icono icono,
                      Botones botones) override;
    std::optional<QString> entrada(const QString& indicacion, const QString& titulo,
                                   const QString& porDefecto) override;
    void terminar(int codigo) override;
    QDateTime ahora() override;
    bool iniciarPrograma(const QString& ruta) override;
    QString carpetaDocumentos() override;
    bool abrirDocumento(const QString& ruta) override;
    QString nombreHost() override;
    void pitido() override;
};
