#pragma once
// Cómo GoogleTest muestra los tipos de Qt que comparan las pruebas: como texto legible y
// no como los bytes de cada objeto. Todo ejecutable de pruebas lo incluye de antemano
// (ver CMakeLists.txt), así que una comparación fallida de QString muestra los dos textos.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <ostream>

void PrintTo(const QString& texto, std::ostream* salida);
void PrintTo(QChar caracter, std::ostream* salida);
void PrintTo(const QByteArray& bytes, std::ostream* salida);
void PrintTo(const QStringList& textos, std::ostream* salida);
void PrintTo(const QVariant& valor, std::ostream* salida);
void PrintTo(const QDate& fecha, std::ostream* salida);
void PrintTo(const QTime& hora, std::ostream* salida);
void PrintTo(const QDateTime& momento, std::ostream* salida);
void PrintTo(const QUrl& url, std::ostream* salida);
