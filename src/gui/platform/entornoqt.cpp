/*
 * Implements EntornoPantalla with Qt and the C runtime: modal message and input boxes parented to
 * the active window, process exit, the local clock, detached shell scripts, the documents folder,
 * opening files with their desktop application, the host name and a beep. Each method stands alone
 * and none keeps state between calls.
 */
#include "platform/entornoqt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

Respuesta EntornoQt::mensaje(const QString& titulo, const QString& texto, Icono icono,
                             Botones botones) {
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(titulo);
    // The program joins the parts of a message with carriage returns.
    QString visible = texto;
    // "\r\n" is replaced first so that one Windows line end gives one break, not two: "A\r\nB\rC"
    // shows as A, B and C on three lines.
    visible.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    caja.setText(visible);
    switch (icono) {
    case Icono::Critico:
        caja.setIcon(QMessageBox::Critical);
        break;
    case Icono::Pregunta:
        caja.setIcon(QMessageBox::Question);
        break;
    case Icono::Exclamacion:
        caja.setIcon(QMessageBox::Warning);
        break;
    case Icono::Informacion:
        caja.setIcon(QMessageBox::Information);
        break;
    case Icono::Ninguno:
        break;
    }
    // Sí is the default button and Escape answers No; any way of closing other than pressing Sí
    // returns Respuesta::No.
    if (botones == Botones::SiNo) {
        QPushButton* si = caja.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        QPushButton* no = caja.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        caja.setDefaultButton(si);
        caja.setEscapeButton(no);
        caja.exec();
        return caja.clickedButton() == si ? Respuesta::Si : Respuesta::No;
    }
    // Every other button choice shows a single Aceptar button, and the answer is always Aceptar.
    caja.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    caja.exec();
    return Respuesta::Aceptar;
}

std::optional<QString> EntornoQt::entrada(const QString& indicacion, const QString& titulo,
                                          const QString& porDefecto) {
    QInputDialog dialogo(QApplication::activeWindow());
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(indicacion);
    dialogo.setTextValue(porDefecto);
    dialogo.setOkButtonText(QStringLiteral("Aceptar"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancel or closing the box gives nullopt; an accepted empty text comes back as an empty
    // string, not nullopt.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

void EntornoQt::terminar(int codigo) {
    // Flushes every open C output stream before std::exit, which runs atexit handlers and static
    // destructors but never returns to the Qt event loop.
    std::fflush(nullptr);
    std::exit(codigo);
}

QDateTime EntornoQt::ahora() {
    return QDateTime::currentDateTime();
}

bool EntornoQt::iniciarPrograma(const QString& ruta) {
    const QFileInfo archivo(ruta);
    // A missing path or a folder is refused before any process starts; a failed start shows in
    // startDetached's own result.
    if (!archivo.isFile())
        return false;
    // Batch files are shell scripts on this platform; run them through the shell,
    // in their own folder, detached from the program.
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {archivo.absoluteFilePath()},
                                   archivo.absolutePath());
}

QString EntornoQt::carpetaDocumentos() {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when Qt knows no writable documents location.
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    return carpeta;
}

bool EntornoQt::abrirDocumento(const QString& ruta) {
    // Hands the file to the desktop's default application for its type and returns
    // QDesktopServices' own success flag.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

QString EntornoQt::nombreHost() {
    return QHostInfo::localHostName();
}

void EntornoQt::pitido() {
    QApplication::beep();
}
