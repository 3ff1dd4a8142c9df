#pragma once
#include <QByteArray>
#include <QString>

// Todo el texto del programa es Windows-1252 en la base, los archivos y las URL.
// Estas dos funciones son el único paso entre esos bytes y QString.
QString DesdeCp1252(const QByteArray& bytes);
QString DesdeCp1252(const char* datos, qsizetype largo);
// Los caracteres que no existen en la página de códigos se escriben como "?".
QByteArray ACp1252(const QString& texto);
