#pragma once
#include "ui/avisos.h"

#include <QList>
#include <QStringList>

// The environment of the tests: records every message, input box, end of program,
// beep, started program and opened document, and answers from a script.
class EntornoGuion final : public EntornoPantalla {
public:
    struct MensajeVisto {
        QString titulo;
        QString texto;
        Icono icono;
        Botones botones;
    };

    Respuesta mensaje(const QString& titulo, const QString& texto, Icono icono,
                      Botones botones) override;
    std::optional<QString> entrada(const QString& indicacion, const QString& titulo,
                                   const QString& porDefecto) override;
    void terminar(int codigo) override;
    QDateTime ahora() override { return ahora_; }
    bool iniciarPrograma(const QString& ruta) override;
    QString carpetaDocumentos() override { return documentos; }
    bool abrirDocumento(const QString& ruta) override;
    QString nombreHost() override { return host; }
    void pitido() override { ++pitidos; }

    // Forgets what was seen and the scripted answers.
    void reiniciar();

    QList<MensajeVisto> mensajes;
    // The texts of the messages seen, in order.
    [[nodiscard]] QStringList textos() const {
        QStringList t;
        for (const MensajeVisto& m : mensajes)
            t << m.texto;
        return t;
    }
    QList<Respuesta> respuestas;            // next answers to Yes/No boxes (default Yes)
    QList<std::optional<QString>> entradas; // next answers to the input box
    QStringList programasIniciados;
    bool iniciarFunciona = true;
    QString documentos; // the documents folder the program is given
    QStringList documentosAbiertos;
    bool abrirFunciona = true;
    QList<int> terminaciones;
    int pitidos = 0;
    QString host = QStringLiteral("ESTACION-PRUEBA");
    QDateTime ahora_ = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
};
